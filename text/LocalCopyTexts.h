#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// What the desk reads about the local copy of the look-up tables in Preferences: whether one is
// kept, when it was read and how large it is, and the question before it is removed.
class LocalCopyTexts
{
    Q_DECLARE_TR_FUNCTIONS(LocalCopyTexts)

public:
    static QString inUseNow();
    static QString keptOnlyForServer();
    static QString noneYet();
    static QString kept(const QDateTime& readAt, qint64 bytes);
    // Asked before the copy is removed; `inUse` while the look-ups show it.
    static QString removeCopy(bool inUse);
};
