#include "settings/SettingsFile.h"

#include "core/AtomicFile.h"
#include "core/Logging.h"
#include "settings/SettingKeys.h"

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

QString SettingsFile::problem(const QString& path, const QString& reason)
{
    return QStringLiteral("The settings file %1 could not be read: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

Result<IniFile> SettingsFile::read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Result<IniFile>::success(IniFile());
    const auto fail = [&](const QString& reason) {
        return Result<IniFile>::failure(problem(path, reason));
    };
    if (info.isDir())
        return fail(QStringLiteral("it is a folder."));
    // Checked before opening: opening a named pipe would wait for a writer for ever.
    if (!info.isFile())
        return fail(QStringLiteral("it is not an ordinary file."));
    if (info.size() > kMaximumSize)
        return fail(QStringLiteral("it is too large to be a settings file."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("it could not be opened (%1).").arg(file.errorString()));
    const QByteArray bytes = file.read(kMaximumSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("reading it failed (%1).").arg(file.errorString()));
    Result<IniFile> parsed = IniFile::parse(bytes);
    if (!parsed)
        return fail(parsed.message());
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
        return Outcome::failure(
            QStringLiteral("The settings file %1 could not be saved: another program was saving "
                           "it and did not finish in time. The file was left as it was; try "
                           "again.")
                .arg(QDir::toNativeSeparators(path)));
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
    const auto fail = [&](const QString& reason) {
        return Outcome::failure(QStringLiteral("The settings file %1 could not be saved: %2")
                                    .arg(QDir::toNativeSeparators(path), reason));
    };
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("its folder could not be made."));
    // Never QSaveFile: it can take a write that ran out of space for a finished one and put
    // the short file in the original's place.
    const AtomicFile::Written written = AtomicFile::write(path, file.toBytes(), permissions);
    if (!written) {
        const Outcome failed = fail(AtomicFile::explanation(written) +
                                    QStringLiteral(" The file was left as it was."));
        qCWarning(logSettings, "%s", qUtf8Printable(failed.message()));
        return failed;
    }
    // The keys alone: a value may be a password.
    QStringList keys;
    for (const Change& change : changes)
        keys << change.key;
    qCDebug(logSettings, "saved %s: %s", qUtf8Printable(QDir::toNativeSeparators(path)),
            qUtf8Printable(keys.join(QStringLiteral(", "))));
    return Outcome::success();
}
