/*
 * Works out where a server database's local copy lives and whether one is kept at all; the folder
 * and the server flag are fixed at construction. When none is kept, path gives an empty string,
 * exists false and remove success. The file name comes from a hash of the trimmed, case-folded
 * origin, so settings that differ only in case share one file.
 */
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

LocalCopy::Origin LocalCopy::originOf(const DatabaseSettings& settings)
{
    QString server = settings.server.trimmed();
    // The port becomes part of the origin: server "HOST" with port 1433 gives "HOST,1433", so one
    // host on two ports gets two copies.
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
    // Demo data, data already read from a copy and a failed load are never copied.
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
    // The first 16 hex digits (64 bits) of the SHA-256 of server and database, joined by a
    // newline.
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
    // No copy, or none kept, counts as removed.
    if (!exists())
        return Outcome::success();
    QFile file(path());
    if (!file.remove()) {
        CopyFailure failure;
        failure.why = CopyFailure::Why::NotRemoved;
        failure.path = QDir::toNativeSeparators(path());
        failure.detail = file.errorString();
        return Outcome::because(failure);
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
