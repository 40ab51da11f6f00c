#pragma once

#include "platform/SystemFiles.h"

#include <QString>

// Why the settings file could not be read or changed, as a value (an Outcome's reason), with the
// facts its words need: text/SettingsTexts words it. Never holds a value from the file: a value
// may be a password.
struct SettingsFileFailure
{
    enum class Why
    {
        // Reading (and so saving, which reads first).
        Folder,      // the path is a folder
        NotOrdinary, // a pipe, a device or a link to nothing: never opened
        TooLarge,    // far larger than any settings file
        NotOpened,   // `detail`: the system's words
        ReadFailed,  // `detail`: the system's words
        NulBytes,    // not text
        NotUtf8,
        // Saving.
        Busy,          // another program held the file's lock past the wait
        FolderNotMade, // the file's folder could not be made
        NotWritten,    // `written` says why; the file was left as it was
                    // A change refused before anything was written (no path).
        BadKey,    // `key` is not "Section/Key"
        LineBreak, // the value for `key` holds a line break
    };
    Why why = Why::NotOpened;
    QString path = {}; // as given
    QString detail = {};
    SystemFiles::Written written = {};
    QString key = {};

    bool whileSaving() const
    {
        return why == Why::Busy || why == Why::FolderNotMade || why == Why::NotWritten;
    }
};
