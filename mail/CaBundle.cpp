#include "mail/CaBundle.h"

#include <QFile>
#include <QFileInfo>
#include <curl/curl.h>

namespace {

// Far larger than any real bundle; stops a wrongly chosen file from being read whole.
constexpr qint64 kMaxSystemBundleSize = 16 * 1024 * 1024;
// A practice's own authorities fit in a few kilobytes.
constexpr qint64 kMaxExtraFileSize = 1024 * 1024;

// Only a regular file is opened: a device such as /dev/zero never ends and a FIFO blocks the
// open until someone writes to it. The read is bounded too, in case the file grows meanwhile.
std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxSize)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.read(maxSize + 1);
    if (data.size() > maxSize)
        return std::nullopt;
    return data;
}

} // namespace

QString CaBundle::systemBundlePath()
{
    QStringList candidates;
    if (const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        info && info->cainfo)
        candidates << QString::fromLocal8Bit(info->cainfo);
    candidates << QStringLiteral("/etc/ssl/certs/ca-certificates.crt")
               << QStringLiteral("/etc/pki/tls/certs/ca-bundle.crt")
               << QStringLiteral("/etc/ssl/ca-bundle.pem") << QStringLiteral("/etc/ssl/cert.pem");
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isReadable())
            return candidate;
    }
    return QString();
}

Result<QByteArray> CaBundle::withExtraFile(const QString& extraFile)
{
    const QFileInfo info(extraFile);
    if (info.exists() && !info.isFile())
        return Result<QByteArray>::failure(
            QStringLiteral("\"%1\" named in the settings (Mail/CaFile) is not a regular file. "
                           "Name the certificate file (PEM) of the practice's own authority.")
                .arg(extraFile));
    if (info.size() > kMaxExtraFileSize)
        return Result<QByteArray>::failure(
            QStringLiteral("The file \"%1\" named in the settings (Mail/CaFile) is larger than "
                           "1 MiB, far too large for a certificate file. Name the certificate "
                           "file (PEM) of the practice's own authority.")
                .arg(extraFile));
    const std::optional<QByteArray> extra = readSmallFile(extraFile, kMaxExtraFileSize);
    if (!extra)
        return Result<QByteArray>::failure(
            QStringLiteral("The certificate file \"%1\" named in the settings (Mail/CaFile) "
                           "could not be read.")
                .arg(extraFile));
    if (!extra->contains("-----BEGIN CERTIFICATE-----"))
        return Result<QByteArray>::failure(
            QStringLiteral("The file \"%1\" named in the settings (Mail/CaFile) contains no "
                           "certificate in PEM format (\"-----BEGIN CERTIFICATE-----\").")
                .arg(extraFile));

    QByteArray bundle;
    if (const QString system = systemBundlePath(); !system.isEmpty()) {
        if (const std::optional<QByteArray> systemPem = readSmallFile(system, kMaxSystemBundleSize))
            bundle = *systemPem;
    }
    // A bundle whose last line lacks its line break would glue two PEM blocks together.
    if (!bundle.isEmpty() && !bundle.endsWith('\n'))
        bundle += '\n';
    bundle += *extra;
    if (!bundle.endsWith('\n'))
        bundle += '\n';
    return Result<QByteArray>::success(bundle);
}
