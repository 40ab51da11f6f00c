#include "mail/CaBundle.h"

#include <QFile>
#include <QFileInfo>
#include <curl/curl.h>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <wincrypt.h>
#endif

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
#ifdef Q_OS_WIN
    // A path such as /etc/ssl/cert.pem names a file on the current drive: nothing of the
    // system's, only whatever someone put there.
    return QString();
#else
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
#endif
}

QByteArray CaBundle::systemCertificates()
{
#ifdef Q_OS_WIN
    // The store of trusted roots as this user sees it: the machine's, the user's and those
    // placed by policy. Windows fetches a public root it lacks only when a chain asks for it,
    // so a root the store has never needed is not among these.
    QByteArray pem;
    const HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
    if (store == nullptr)
        return pem;
    PCCERT_CONTEXT certificate = nullptr;
    while ((certificate = CertEnumCertificatesInStore(store, certificate)) != nullptr) {
        const QByteArray der(reinterpret_cast<const char*>(certificate->pbCertEncoded),
                             qsizetype(certificate->cbCertEncoded));
        pem += "-----BEGIN CERTIFICATE-----\n";
        const QByteArray base64 = der.toBase64();
        for (qsizetype at = 0; at < base64.size(); at += 64)
            pem += base64.mid(at, 64) + '\n';
        pem += "-----END CERTIFICATE-----\n";
    }
    CertCloseStore(store, 0);
    return pem;
#else
    const QString system = systemBundlePath();
    if (system.isEmpty())
        return QByteArray();
    return readSmallFile(system, kMaxSystemBundleSize).value_or(QByteArray());
#endif
}

MailResult<QByteArray> CaBundle::withExtraFile(const QString& extraFile)
{
    using Kind = MailProblem::Kind;
    const QFileInfo info(extraFile);
    if (info.exists() && !info.isFile())
        return MailProblem{Kind::CaFileNotAFile, extraFile};
    if (info.size() > kMaxExtraFileSize)
        return MailProblem{Kind::CaFileTooLarge, extraFile};
    const std::optional<QByteArray> extra = readSmallFile(extraFile, kMaxExtraFileSize);
    if (!extra)
        return MailProblem{Kind::CaFileUnreadable, extraFile};
    if (!extra->contains("-----BEGIN CERTIFICATE-----"))
        return MailProblem{Kind::CaFileNoCertificate, extraFile};

    QByteArray bundle = systemCertificates();
    // A bundle whose last line lacks its line break would glue two PEM blocks together.
    if (!bundle.isEmpty() && !bundle.endsWith('\n'))
        bundle += '\n';
    bundle += *extra;
    if (!bundle.endsWith('\n'))
        bundle += '\n';
    return bundle;
}
