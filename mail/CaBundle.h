#pragma once

#include "mail/MailProblem.h"

#include <QByteArray>
#include <QString>

// The certificate authorities a mail connection trusts. A mail server inside a practice often
// has a certificate from the IT provider's own authority; naming that authority's certificate
// in the settings must add to the system's trusted authorities, not replace them, or a later
// switch to a public mail provider would fail for no visible reason. On Windows libcurl
// (Schannel) trusts a given bundle alone, in place of the Windows certificate store, so there
// the bundle starts with the store's own root certificates.
class CaBundle
{
public:
    // The system's PEM bundle as libcurl knows it, or a well-known location; empty if none (as
    // on Windows, where the authorities are in the certificate store).
    static QString systemBundlePath();
    // The authorities the system trusts, as PEM: the system bundle, or on Windows the
    // certificates of the store of trusted root authorities. Empty if none could be read.
    static QByteArray systemCertificates();
    // The system's authorities followed by the PEM certificates in extraFile.
    static MailResult<QByteArray> withExtraFile(const QString& extraFile);
};
