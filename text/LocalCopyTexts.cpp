/*
 * Holds the desk's words for the local copy of the look-up tables: status lines, the removal
 * question, a rough age in words, and copyFailure's account of why a copy failed. copyFailure
 * sorts a CopyFailure's Why into three groups: could not be saved (ended by notSaved), could not
 * be removed (ended by the raw detail), or cannot be used (ended by notUsed). In every case
 * copyFailure writes the start of the sentence with the path, and the helpers give only its end.
 * NoRoom and NotPutInPlace reuse FileTexts::writeFailure, so they read like any other failed file
 * write.
 */
#include "text/LocalCopyTexts.h"

#include "text/DatabaseTexts.h"
#include "text/FileTexts.h"

#include <QLocale>

QString LocalCopyTexts::inUseNow()
{
    return tr("The look-ups show the local copy now, as the practice database could not be "
              "reached at start-up.");
}

QString LocalCopyTexts::keptOnlyForServer()
{
    return tr("A local copy of the look-up tables is kept only for a practice database on a "
              "server.");
}

QString LocalCopyTexts::noneYet()
{
    return tr("No local copy of the look-up tables is kept for this practice database yet: one "
              "is saved after each start that reads it.");
}

QString LocalCopyTexts::kept(const QDateTime& readAt, qint64 bytes)
{
    // In the units a desk knows (kB, MB), not the binary ones (KiB, MiB).
    return tr("Local copy of the look-up tables: read %1, %2. It is offered when the practice "
              "database cannot be reached at start-up.")
        .arg(LocalCopy::shownTime(readAt),
             QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat));
}

QString LocalCopyTexts::removeCopy(bool inUse)
{
    const QString question =
        tr("Remove the local copy of the look-up tables? Until the next start that reads the "
           "practice database, there is none to use when the server cannot be reached.");
    // When the copy is in use, a sentence explaining that it stays shown until the program ends is
    // put in front of the same question.
    if (!inUse)
        return question;
    return tr("The look-ups show the local copy now, as the practice database could not be "
              "reached; they keep showing it until Frontwise ends.") +
           QLatin1Char(' ') + question;
}

namespace {

QString askIfItKeepsFailing()
{
    // A shared ending for the two "scratch" failures in notSaved.
    return LocalCopyTexts::tr("Try again; if it keeps failing, ask whoever looks after this "
                              "computer.");
}

// Why a copy could not be saved: the end of a sentence that names it.
QString notSaved(const CopyFailure& failure)
{
    using Why = CopyFailure::Why;
    switch (failure.why) {
    case Why::NotWanted:
        return LocalCopyTexts::tr("only tables read from a practice server are copied.");
    case Why::NoFolder:
        return LocalCopyTexts::tr("its folder could not be made.");
    case Why::NoRoom:
        // The needed and free sizes are filled in, and then the disk-full text is added after the
        // colon. For example: "(it needs about 40 MB, and 12 MB are free): the disk is full. Free
        // some space …".
        return LocalCopyTexts::tr("there is not enough room on its disk (it needs about %1 MB, "
                                  "and %2 MB are free): ")
                   .arg(failure.neededMb)
                   .arg(failure.freeMb) +
               FileTexts::writeFailure({SystemFiles::Reason::DiskFull, QString()});
    case Why::NoScratchFolder:
        return LocalCopyTexts::tr("a folder to build it in could not be made (%1).")
                   .arg(failure.detail) +
               QLatin1Char(' ') + askIfItKeepsFailing();
    case Why::NoScratchFile:
        return LocalCopyTexts::tr("a file to build it in could not be made (%1).")
                   .arg(failure.detail) +
               QLatin1Char(' ') + askIfItKeepsFailing();
    case Why::Ending:
        return LocalCopyTexts::tr("the program was ending.");
    case Why::NotPutInPlace:
        return FileTexts::writeFailure(failure.written);
    // Why values not listed here, NotWritten among them although copyFailure sends it here, get
    // the general "writing it failed" text.
    default:
        break;
    }
    return LocalCopyTexts::tr("writing it failed. Try again later; if it keeps failing, ask "
                              "whoever looks after this computer.");
}

// Why a copy cannot be used: the end of a sentence that names it.
QString notUsed(const CopyFailure& failure)
{
    using Why = CopyFailure::Why;
    switch (failure.why) {
    case Why::NotOrdinary:
        return LocalCopyTexts::tr("it is not an ordinary file.");
    case Why::None:
        return LocalCopyTexts::tr("there is none.");
    case Why::NotOpened:
        return LocalCopyTexts::tr("it cannot be opened (%1).").arg(failure.detail);
    case Why::NotSqlite:
        return LocalCopyTexts::tr("it is not a SQLite file: it is damaged.");
    case Why::CutOff:
        return LocalCopyTexts::tr("it is shorter than its header says: it was cut off.");
    case Why::Damaged:
        return LocalCopyTexts::tr("it is damaged (%1).").arg(failure.detail);
    case Why::NotOurs:
        return LocalCopyTexts::tr("it is not a copy Frontwise wrote.");
    case Why::NoFormat:
        return LocalCopyTexts::tr("it does not say its format.");
    case Why::OtherFormat:
        // A format below kFormatVersion is called older; any other format is called newer. The
        // format itself is shown first and the one this program reads second.
        return (failure.format < LocalCopy::kFormatVersion
                    ? LocalCopyTexts::tr("it was written by an older Frontwise in format %1, and "
                                         "this one reads only format %2.")
                    : LocalCopyTexts::tr("it was written by a newer Frontwise in format %1, and "
                                         "this one reads only format %2."))
            .arg(failure.format)
            .arg(LocalCopy::kFormatVersion);
    case Why::NoReadTime:
        return LocalCopyTexts::tr("it does not say when it was read.");
    case Why::ReadLater:
        return LocalCopyTexts::tr("it says it was read on %1, which has not come yet: this "
                                  "computer's clock or the copy is wrong, so how old it is "
                                  "cannot be told.")
            .arg(LocalCopy::shownTime(failure.readAt));
    case Why::NoTable:
        return LocalCopyTexts::tr("it is damaged: the table %1 is missing.").arg(failure.table);
    case Why::OtherColumns:
        return LocalCopyTexts::tr("it is damaged: the table %1 does not have the columns it "
                                  "lists.")
            .arg(failure.table);
    // OtherDatabase leaves the switch and reaches the "holds X, not Y" text, which compares the
    // database and server the copy holds with those wanted. Any value not listed gets an empty
    // string.
    case Why::OtherDatabase:
        break;
    default:
        return QString();
    }
    return LocalCopyTexts::tr("it holds %1, not %2.")
        .arg(DatabaseTexts::serverDatabase(failure.held.database, failure.held.server),
             DatabaseTexts::serverDatabase(failure.wanted.database, failure.wanted.server));
}

} // namespace

QString LocalCopyTexts::copyFailure(const CopyFailure& failure)
{
    using Why = CopyFailure::Why;
    // The save-related reasons are grouped here so notSaved ends their sentence. NotRemoved uses
    // the failure's detail as it is, and all other values, None included, are treated as a copy
    // that cannot be used.
    switch (failure.why) {
    case Why::NotWanted:
    case Why::NoFolder:
    case Why::NoRoom:
    case Why::NoScratchFolder:
    case Why::NoScratchFile:
    case Why::Ending:
    case Why::NotWritten:
    case Why::NotPutInPlace:
        return tr("The local copy of the look-up tables could not be saved in %1: %2")
            .arg(failure.path, notSaved(failure));
    case Why::NotRemoved:
        return tr("The local copy %1 could not be removed: %2").arg(failure.path, failure.detail);
    default:
        break;
    }
    return tr("The local copy of the look-up tables (%1) cannot be used: %2")
        .arg(failure.path, notUsed(failure));
}

QString LocalCopyTexts::ageInWords(qint64 days)
{
    // Negative and zero days read "less than a day". 45 days gives "45 days", and 59 is the last
    // value shown in days.
    if (days < 1)
        return tr("less than a day");
    if (days == 1)
        return tr("1 day");
    if (days < 60)
        return tr("%1 days").arg(days);
    // Months and years are whole numbers from integer division. 60 days gives "about 2 months" and
    // 729 gives "about 24 months"; from 730 on, years are used, so 1000 days gives "about 2
    // years".
    if (days < 730)
        return tr("about %1 months").arg(days / 30);
    return tr("about %1 years").arg(days / 365);
}
