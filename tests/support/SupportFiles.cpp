/*
 * Builds paths inside the test support folder that is compiled in as FRONTWISE_TEST_SUPPORT_DIR.
 */
#include "SupportFiles.h"

QString supportFile(const QString& relativePath)
{
    return QStringLiteral(FRONTWISE_TEST_SUPPORT_DIR "/") + relativePath;
}
