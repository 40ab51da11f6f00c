#pragma once

#include "database/LocalCopy.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// What the desk reads about the local copy of the look-up tables: in Preferences whether one is
// kept, when it was read and how large it is, and the question before it is removed; why it
// could not be saved, used or removed; how old it is.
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
    // Why the copy could not be saved, used or removed.
    static QString copyFailure(const CopyFailure& failure);
    // An age as the desk says it: "1 day", "41 days", "about 3 months", "about 2 years".
    static QString ageInWords(qint64 days);
};
