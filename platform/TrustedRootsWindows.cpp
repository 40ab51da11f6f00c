#include "platform/TrustedRoots.h"

#include <qt_windows.h>
#include <wincrypt.h>

QString TrustedRoots::bundlePath()
{
    // A path such as /etc/ssl/cert.pem names a file on the current drive: nothing of the
    // system's, only whatever someone put there.
    return QString();
}

QByteArray TrustedRoots::storeCertificates()
{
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
}
