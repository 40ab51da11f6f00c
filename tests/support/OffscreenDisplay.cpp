/*
 * Writes a JSON description of one screen into a temporary folder under the current directory and
 * points the offscreen platform plugin at it through QT_QPA_PLATFORM. The folder is a
 * function-local static, so it lasts until the program ends and later calls rewrite the same file.
 */
#include "OffscreenDisplay.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

void useOneOffscreenDisplay(const char* testName, QSize size)
{
    // Named by a relative path: the colon after a Windows drive letter would end the
    // platform's option.
    static QTemporaryDir folder(
        QDir::current().filePath(QLatin1String(testName) + QStringLiteral("-XXXXXX")));
    // The path is made relative to the current directory, matching how the folder was named.
    const QString path =
        QDir::current().relativeFilePath(folder.filePath(QStringLiteral("display.json")));
    QFile display(path);
    const QByteArray description =
        QStringLiteral(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": %1, )"
                       R"("height": %2, "logicalDpi": 96, "logicalBaseDpi": 96}]})")
            .arg(size.width())
            .arg(size.height())
            .toUtf8();
    if (!display.open(QIODevice::WriteOnly) || display.write(description) < 0)
        qFatal("cannot write the display's description");
    display.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}
