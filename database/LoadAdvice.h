#pragma once

#include "core/Result.h"

#include <QString>

// What the person at the desk can do after the practice database failed to load, to go with
// the failure's own message: fix the settings, have something installed, or simply try again.
class LoadAdvice
{
public:
    static QString after(FailureKind kind);
    static QString after(const Outcome& failure) { return after(failure.kind()); }
};
