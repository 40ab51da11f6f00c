#pragma once

#include <QString>

// A file of the test support folder (tests/support), or of the source tree relative to it. The
// folder's path is compiled into this one place only, so the test programs themselves do not
// depend on where the sources were checked out (and a build cache serves every clone).
QString supportFile(const QString& relativePath);
