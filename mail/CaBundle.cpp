#include "mail/CaBundle.h"

#include <QFile>
#include <QFileInfo>
#include <curl/curl.h>

namespace {

// Far larger than any real bundle; stops a wrongly chosen file from being read whole.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

std::optional<QByteArray> readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return std::nullopt;
    return file.readAll();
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
    const std::optional<QByteArray> extra = readSmallFile(extraFile);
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
        if (const std::optional<QByteArray> systemPem = readSmallFile(system))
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
