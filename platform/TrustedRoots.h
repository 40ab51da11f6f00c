#pragma once

#include <QByteArray>
#include <QString>

// Where each system keeps the certificate authorities it trusts: Linux in a PEM bundle file,
// Windows in its certificate store (CaBundle puts them together with the practice's own).
namespace TrustedRoots {

// The system's PEM bundle as libcurl knows it, or a well-known location; empty if none (as
// on Windows, where the authorities are in the certificate store).
QString bundlePath();

// The certificates of the system's store of trusted roots, as PEM; empty where the system
// keeps them in a bundle file instead (Linux).
QByteArray storeCertificates();

} // namespace TrustedRoots
