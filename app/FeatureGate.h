#pragma once

#include "core/Result.h"

class QWidget;

// Whether the practice features (everything that reads the practice database) are on for this
// session: decided once at start-up, asked by every menu entry that needs them.
class FeatureGate
{
public:
    bool isOpen() const { return m_open; }
    void setOpen(bool open) { m_open = open; }

    // Why the practice database could not be opened at start-up; success when it was not asked
    // for or opened.
    const Outcome& loadFailure() const { return m_loadFailure; }
    void setLoadFailure(const Outcome& failure) { m_loadFailure = failure; }

    // True when the features are on; otherwise tells the user how to turn them on (after a
    // failed start-up: what fits that failure) and is false.
    bool check(QWidget* parent) const;

private:
    bool m_open = false;
    Outcome m_loadFailure = Outcome::success();
};
