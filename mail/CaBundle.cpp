#include "mail/CaBundle.h"

#include "platform/TrustedRoots.h"

#include <QFile>
#include <QFileInfo>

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
    return TrustedRoots::bundlePath();
}

QByteArray CaBundle::systemCertificates()
{
    const QString system = systemBundlePath();
    if (system.isEmpty())
        return TrustedRoots::storeCertificates();
    return readSmallFile(system, kMaxSystemBundleSize).value_or(QByteArray());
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
