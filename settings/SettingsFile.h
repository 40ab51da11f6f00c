#pragma once

#include "core/Result.h"
#include "settings/IniFile.h"

#include <QList>
#include <QString>
#include <optional>

// The settings file on disk: read whole, or changed a few keys at a time.
//
//   Result<IniFile> file = SettingsFile::read(path);
//   Outcome saved = SettingsFile::change(path, {SettingsFile::set("Mail/Server", "smtp:587"),
//                                                SettingsFile::removal("Mail/Password")});
class SettingsFile
{
public:
    // One key to change: a new value, or (no value) the key taken out of the file.
    struct Change
    {
        QString key; // "Section/Key"
        std::optional<QString> value;
    };
    static Change set(const QString& key, const QString& value) { return {key, value}; }
    static Change removal(const QString& key) { return {key, std::nullopt}; }

    // The file's contents. A missing file reads as empty, so every setting takes its default.
    // A file that is there but cannot be read (a folder, not an ordinary file, not text, no
    // permission) fails with a SettingsFileFailure naming the path and the reason.
    static Result<IniFile> read(const QString& path);

    // Applies the changes to the file and nothing else: every other line, comment and blank
    // line stays byte for byte. All or nothing: a refused change leaves the file untouched. The
    // file is replaced atomically; a new file is readable by its owner only (0600), and a file
    // that holds a password is never left readable by anyone else. Never overwrites a file that
    // cannot be read. Fails with a SettingsFileFailure.
    static Outcome change(const QString& path, const QList<Change>& changes);
};
