#pragma once

#include "database/LocalCopy.h"

#include <QObject>

class QLabel;
class QPushButton;
class QWidget;

// The local copy's part of the Practice Database page in Preferences: when the copy kept for
// the saved practice database was read and its size (or why there is none, or why it cannot be
// used), and the button that removes it, after asking.
class LocalCopyView : public QObject
{
public:
    LocalCopyView(QLabel* label, QPushButton* remove, QWidget* boxParent);

    // Shows `copy` as it is on disk now.
    void show(const LocalCopy& copy);

private:
    void removeCopy();

    QLabel* m_label;
    QPushButton* m_remove;
    QWidget* m_boxParent;
    LocalCopy m_copy;
};
