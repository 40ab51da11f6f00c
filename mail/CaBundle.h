#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

// The certificate authorities a mail connection trusts. A mail server inside a practice often
// has a certificate from the IT provider's own authority; naming that authority's certificate
// in the settings must add to the system's trusted authorities, not replace them, or a later
// switch to a public mail provider would fail for no visible reason.
class CaBundle
{
public:
    // The system's PEM bundle as libcurl knows it, or a well-known location; empty if none.
    static QString systemBundlePath();
    // The system bundle followed by the PEM certificates in extraFile.
    static Result<QByteArray> withExtraFile(const QString& extraFile);
};
