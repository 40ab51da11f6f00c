/*
 * Builds the plain-text About message, one item per line, with a blank line after the tagline. The
 * program's version comes from the build's macro. Qt's and libcurl's versions are asked of the
 * libraries at run time.
 */
#include "core/AboutText.h"

#include "FrontwiseVersion.h"

#include <QDir>
#include <QStringList>
#include <QtGlobal>
#include <curl/curl.h>

namespace AboutText {

QString programVersion()
{
    return QStringLiteral(FRONTWISE_VERSION);
}

QString text(const QString& database, const QString& settingsFile)
{
    // CURLVERSION_NOW asks for the info struct as laid out in the curl headers this code was built
    // with.
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    return QStringList{
        QStringLiteral("Frontwise %1").arg(programVersion()),
        QStringLiteral("Front desk companion for an optometry practice"),
        QString(),
        QStringLiteral("Qt %1, libcurl %2")
            .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(curl->version)),
        QStringLiteral("Database: %1")
            .arg(database.isEmpty() ? QStringLiteral("none (started without the practice database)")
                                    : database),
        QStringLiteral("Settings file: %1").arg(QDir::toNativeSeparators(settingsFile)),
    }
        .join(QLatin1Char('\n'));
}

} // namespace AboutText
