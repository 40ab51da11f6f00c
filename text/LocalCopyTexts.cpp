#include "text/LocalCopyTexts.h"

#include "database/LocalCopy.h"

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
    if (!inUse)
        return question;
    return tr("The look-ups show the local copy now, as the practice database could not be "
              "reached; they keep showing it until Frontwise ends.") +
           QLatin1Char(' ') + question;
}
