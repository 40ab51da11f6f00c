#include "settings/SettingsFile.h"

#include "core/AtomicFile.h"
#include "core/Logging.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFileFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {

// Far more than any settings file; a bigger file is something else, not worth reading.
constexpr qint64 kMaximumSize = 1024 * 1024;

constexpr int kStaleLockMs = 30000;
constexpr int kLockWaitMs = 5000;

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool holdsPassword(const IniFile& file)
{
    for (const Setting::Key key : Setting::secrets()) {
        if (!file.value(Setting::name(key)).value_or(QString()).isEmpty())
            return true;
    }
    return false;
}

} // namespace

Result<IniFile> SettingsFile::read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Result<IniFile>::success(IniFile());
    using Why = SettingsFileFailure::Why;
    const auto fail = [&](Why why, const QString& detail = QString()) {
        return Result<IniFile>::failure(
            Outcome::because(SettingsFileFailure{why, path, detail}, FailureKind::SettingsFile));
    };
    if (info.isDir())
        return fail(Why::Folder);
    // Checked before opening: opening a named pipe would wait for a writer for ever.
    if (!info.isFile())
        return fail(Why::NotOrdinary);
    if (info.size() > kMaximumSize)
        return fail(Why::TooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(Why::NotOpened, file.errorString());
    const QByteArray bytes = file.read(kMaximumSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(Why::ReadFailed, file.errorString());
    Result<IniFile> parsed = IniFile::parse(bytes);
    if (!parsed)
        return fail(parsed.outcome().reason().value<SettingsFileFailure>().why);
    return parsed;
}

Outcome SettingsFile::change(const QString& path, const QList<Change>& changes)
{
    // Another program of the same user may be saving at the same moment: the file is read,
    // changed and written under a lock beside it (beside what a link names, so that two names
    // for one file share the lock), and only the keys asked for change, on what the file holds
    // now.
    const QFileInfo named(path);
    const QString canonical = named.canonicalFilePath();
    QLockFile lock((canonical.isEmpty() ? named.absoluteFilePath() : canonical) +
                   QStringLiteral(".lock"));
    // A save takes milliseconds; a lock older than this was left by a program that died.
    lock.setStaleLockTime(kStaleLockMs);
    QDir().mkpath(named.absolutePath());
    // A lock that cannot even be made (a folder that cannot be written) is no reason to give
    // up: the write below fails the same way and says why.
    if (!lock.tryLock(kLockWaitMs) && lock.error() == QLockFile::LockFailedError)
        return Outcome::because(SettingsFileFailure{SettingsFileFailure::Why::Busy, path});
    Result<IniFile> read = SettingsFile::read(path);
    if (!read)
        return read.outcome();
    IniFile file = std::move(read).value();
    for (const Change& change : changes) {
        if (!change.value) {
            file.remove(change.key);
            continue;
        }
        const Outcome set = file.setValue(change.key, *change.value);
        if (!set)
            return set;
    }

    const QFileInfo info(path);
    const bool exists = info.exists();
    QFileDevice::Permissions permissions = exists ? info.permissions() : kOwnerOnly;
    if (holdsPassword(file))
        permissions &= kOwnerOnly;
    if (!QDir().mkpath(info.absolutePath()))
        return Outcome::because(SettingsFileFailure{SettingsFileFailure::Why::FolderNotMade, path});
    // Never QSaveFile: it can take a write that ran out of space for a finished one and put
    // the short file in the original's place.
    const AtomicFile::Written written = AtomicFile::write(path, file.toBytes(), permissions);
    if (!written) {
        qCWarning(logSettings, "%s not saved, left as it was: %s",
                  qUtf8Printable(QDir::toNativeSeparators(path)), qUtf8Printable(written.detail));
        return Outcome::because(
            SettingsFileFailure{SettingsFileFailure::Why::NotWritten, path, {}, written});
    }
    // The keys alone: a value may be a password.
    QStringList keys;
    for (const Change& change : changes)
        keys << change.key;
    qCDebug(logSettings, "saved %s: %s", qUtf8Printable(QDir::toNativeSeparators(path)),
            qUtf8Printable(keys.join(QStringLiteral(", "))));
    return Outcome::success();
}
