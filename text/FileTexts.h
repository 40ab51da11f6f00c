#pragma once

#include "platform/SystemFiles.h"

#include <QCoreApplication>
#include <QString>

// The desk's words for a file the program could not write, whichever file it was: what went
// wrong and what to do about it.
class FileTexts
{
    Q_DECLARE_TR_FUNCTIONS(FileTexts)

public:
    // "the disk is full. Free some space on it …": the end of a sentence that names the file.
    // Empty when nothing failed.
    static QString writeFailure(const SystemFiles::Written& written);
};
