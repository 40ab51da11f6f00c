#pragma once

class QWidget;

// Whether the practice features (everything that reads the practice database) are on for this
// session: decided once at start-up, asked by every menu entry that needs them.
class FeatureGate
{
public:
    bool isOpen() const { return m_open; }
    void setOpen(bool open) { m_open = open; }

    // True when the features are on; otherwise tells the user how to turn them on and is false.
    bool check(QWidget* parent) const;

private:
    bool m_open = false;
};
