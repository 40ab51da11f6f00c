#pragma once

#include "core/AtomicFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

// The codes one person at the desk comes back to: the last codes shown (newest first, at most
// kRecentKept) and the codes pinned (in the order pinned). Both outlive the program in a small
// text file in the user's own data folder; a missing or unreadable file starts both lists
// empty, and a file that cannot be written leaves the lists as they are in memory, with
// lastSave() saying why, so the desk works on undisturbed. Without a folder nothing is
// remembered (tests that do not ask for it).
//
// The file is read and written by a thread of its own: a click only changes the lists in
// memory. Changes are written at most once a second (kSaveInterval), and whatever is left when
// the object goes. Each write takes a lock beside the file, reads what is there (another
// program of the same user may have written since) and applies this program's own changes to
// it, so two programs at once keep both their codes. The file is the program's own: a link, a
// pipe or anything else not an ordinary file in its place is neither read nor written through.
class CodeMemory
{
public:
    static constexpr qsizetype kRecentKept = 20;
    static constexpr QLatin1StringView kFileName{"icd-codes.txt"};
    static constexpr std::chrono::milliseconds kSaveInterval{1000};

    enum class Kind
    {
        Pinned,
        Recent,
    };
    struct Line
    {
        QString code;
        Kind kind = Kind::Recent;
        bool operator==(const Line&) const = default;
    };

    CodeMemory();
    // Reads what `folder` holds (empty: remembers nothing).
    explicit CodeMemory(QString folder);
    // Writes what is not written yet, then ends its thread.
    ~CodeMemory();
    CodeMemory(const CodeMemory&) = delete;
    CodeMemory& operator=(const CodeMemory&) = delete;
    // The user's data folder, where the program keeps what it remembers for that user.
    static QString defaultFolder();

    bool isKept() const { return !m_folder.isEmpty(); }
    QString filePath() const;
    QStringList recent() const;
    QStringList pinned() const;
    bool isPinned(const QString& code) const;
    // What to list before every code: the pinned codes, then the recent ones not pinned.
    QList<Line> leadingLines() const;

    // A code was shown or copied: it moves to the front of the recent codes.
    void used(const QString& code);
    void pin(const QString& code);
    void unpin(const QString& code);

    // Writes what is not written yet now, and waits for it.
    AtomicFile::Written flush();
    // How the last write went.
    AtomicFile::Written lastSave() const;

    // The file's contents for these lists, and the lists a file's contents hold (both empty
    // for anything but a file this class wrote, or one edited within its rules).
    static QByteArray toBytes(const QStringList& pinned, const QStringList& recent);
    static bool fromBytes(const QByteArray& bytes, QStringList* pinned, QStringList* recent);

private:
    struct Shared;
    void change(int what, const QString& code);

    QString m_folder;
    std::shared_ptr<Shared> m_shared;
};
