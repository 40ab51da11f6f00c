#include "database/LocalCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

bool LocalCopy::Origin::operator==(const Origin& other) const
{
    return server.compare(other.server, Qt::CaseInsensitive) == 0 &&
           database.compare(other.database, Qt::CaseInsensitive) == 0;
}

QString LocalCopy::Origin::described() const
{
    return QStringLiteral("the practice database %1 on %2").arg(database, server);
}

LocalCopy::Origin LocalCopy::originOf(const DatabaseSettings& settings)
{
    QString server = settings.server.trimmed();
    if (settings.port > 0)
        server += QStringLiteral(",%1").arg(settings.port);
    return Origin{server, settings.name.trimmed()};
}

LocalCopy::LocalCopy(QString folder, const DatabaseSettings& settings)
    : m_folder(std::move(folder)), m_origin(originOf(settings)), m_server(settings.hasServer())
{}

QString LocalCopy::defaultFolder()
{
    // Local, not roaming: a copy belongs to the computer that can no longer reach the server.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

bool LocalCopy::canStandIn(FailureKind kind)
{
    return kind == FailureKind::Settings || kind == FailureKind::Transient;
}

bool LocalCopy::isKept() const
{
    return m_server && !m_folder.isEmpty();
}

bool LocalCopy::wanted(const PracticeData& data) const
{
    return isKept() && data.isLoaded() && !data.isDemo() && !data.isCopy();
}

QString LocalCopy::path() const
{
    if (!isKept())
        return QString();
    // One file per server and database; the name only has to tell them apart, the file itself
    // says which it holds.
    const QByteArray key =
        (m_origin.server.toCaseFolded() + QLatin1Char('\n') + m_origin.database.toCaseFolded())
            .toUtf8();
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    return QDir(m_folder).filePath(QStringLiteral("lookup-copy-%1.sqlite").arg(hash));
}

bool LocalCopy::exists() const
{
    return isKept() && QFileInfo(path()).isFile();
}

Outcome LocalCopy::remove() const
{
    if (!exists())
        return Outcome::success();
    QFile file(path());
    if (!file.remove()) {
        return Outcome::failure(QStringLiteral("The local copy %1 could not be removed: %2")
                                    .arg(QDir::toNativeSeparators(path()), file.errorString()));
    }
    return Outcome::success();
}

QString LocalCopy::shownTime(const QDateTime& time)
{
    const QLocale locale;
    const QDateTime local = time.toLocalTime();
    return locale.toString(local.date(), QStringLiteral("d MMMM yyyy")) + QStringLiteral(", ") +
           locale.toString(local.time(), QStringLiteral("HH:mm"));
}

QString LocalCopy::ageInWords(qint64 days)
{
    if (days < 1)
        return QStringLiteral("less than a day");
    if (days == 1)
        return QStringLiteral("1 day");
    if (days < 60)
        return QStringLiteral("%1 days").arg(days);
    if (days < 730)
        return QStringLiteral("about %1 months").arg(days / 30);
    return QStringLiteral("about %1 years").arg(days / 365);
}
