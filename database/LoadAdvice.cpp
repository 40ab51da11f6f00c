/*
 * Maps a failure kind to the advice shown after the practice database failed to load. Three kinds
 * say who must act and end with the shared restart instruction; the other kinds get a plain
 * restart prompt.
 */
#include "database/LoadAdvice.h"

namespace {

// Begins in lower case because it completes a sentence after a semicolon.
const QString kThenRestart =
    QStringLiteral("then restart Frontwise, and when prompted, click \"Yes\".");

} // namespace

QString LoadAdvice::after(FailureKind kind)
{
    switch (kind) {
    case FailureKind::SettingsFile:
        // Preferences will not save over a file it cannot read, so someone has to mend it.
        return QStringLiteral("Ask whoever looks after this computer to repair or remove the "
                              "settings file named above; ") +
               kThenRestart;
    case FailureKind::Settings:
        return QStringLiteral("Check the practice database settings (Email > Email Preferences "
                              "> Practice Database) and press Test Connection; ") +
               kThenRestart;
    case FailureKind::Installation:
        return QStringLiteral("Ask whoever looks after this computer to install what is "
                              "named above; ") +
               kThenRestart;
    // Transient and Unspecified break out to the plain restart advice below, as would any value
    // outside the listed cases.
    case FailureKind::Transient:
    case FailureKind::Unspecified:
        break;
    }
    return QStringLiteral("Please restart Frontwise to continue, and when prompted, click "
                          "\"Yes\".");
}
