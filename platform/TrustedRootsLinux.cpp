/*
 * Finds the PEM bundle of trusted authorities: the path libcurl was built with comes first, then
 * four common locations, and the first readable one wins; the certificate store is always empty
 * here.
 */
#include "platform/TrustedRoots.h"

#include <QFileInfo>
#include <QStringList>
#include <curl/curl.h>

QString TrustedRoots::bundlePath()
{
    QStringList candidates;
    if (const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        info && info->cainfo)
        candidates << QString::fromLocal8Bit(info->cainfo);
    candidates << QStringLiteral("/etc/ssl/certs/ca-certificates.crt")
               << QStringLiteral("/etc/pki/tls/certs/ca-bundle.crt")
               << QStringLiteral("/etc/ssl/ca-bundle.pem") << QStringLiteral("/etc/ssl/cert.pem");
    for (const QString& candidate : candidates) {
        // Readable, not merely present: a file this process cannot open is passed over for the
        // next candidate.
        if (QFileInfo(candidate).isReadable())
            return candidate;
    }
    return QString();
}

QByteArray TrustedRoots::storeCertificates()
{
    return QByteArray();
}
