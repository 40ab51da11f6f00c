#pragma once

#include "database/LocalCopy.h"

#include <QCoreApplication>
#include <QObject>

class QLabel;
class QPushButton;
class QWidget;

// The local copy's part of the Practice Database page in Preferences: when the copy kept for
// the saved practice database was read and its size (or why there is none, or why it cannot be
// used), and the button that removes it, after asking.
class LocalCopyPanel : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(LocalCopyPanel)

public:
    LocalCopyPanel(QLabel* label, QPushButton* remove, QWidget* boxParent);

    // Shows `copy` as it is on disk now.
    void show(const LocalCopy& copy);
    // The look-ups show this session's copy (read at start-up, so removing it does not take
    // it from them).
    void setInUse(bool inUse);

private:
    // What the label says of `copy` as it is on disk.
    QString described(const LocalCopy& copy);
    void removeCopy();

    QLabel* m_label;
    QPushButton* m_remove;
    QWidget* m_boxParent;
    LocalCopy m_copy;
    bool m_inUse = false;
};
