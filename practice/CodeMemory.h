#pragma once

#include "core/AtomicFile.h"

#include <QList>
#include <QString>
#include <QStringList>

// The codes one person at the desk comes back to: the last codes shown (newest first, at most
// kRecentKept) and the codes pinned (in the order pinned). Both outlive the program in a small
// text file in the user's own data folder; a missing or unreadable file starts both lists
// empty, and a file that cannot be written leaves the lists as they are in memory, with
// lastSave() saying why, so the desk works on undisturbed. Without a folder nothing is
// remembered (tests that do not ask for it).
class CodeMemory
{
public:
    static constexpr qsizetype kRecentKept = 20;
    static constexpr QLatin1StringView kFileName{"icd-codes.txt"};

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

    CodeMemory() = default;
    // Reads what `folder` holds (empty: remembers nothing).
    explicit CodeMemory(QString folder);
    // The user's data folder, where the program keeps what it remembers for that user.
    static QString defaultFolder();

    bool isKept() const { return !m_folder.isEmpty(); }
    QString filePath() const;
    const QStringList& recent() const { return m_recent; }
    const QStringList& pinned() const { return m_pinned; }
    bool isPinned(const QString& code) const { return m_pinned.contains(code); }
    // What to list before every code: the pinned codes, then the recent ones not pinned.
    QList<Line> leadingLines() const;

    // A code was shown or copied: it moves to the front of the recent codes.
    void used(const QString& code);
    void pin(const QString& code);
    void unpin(const QString& code);

    const AtomicFile::Written& lastSave() const { return m_lastSave; }

    // The file's contents for these lists, and the lists a file's contents hold (both empty
    // for anything but a file this class wrote, or one edited within its rules).
    static QByteArray toBytes(const QStringList& pinned, const QStringList& recent);
    static bool fromBytes(const QByteArray& bytes, QStringList* pinned, QStringList* recent);

private:
    void save();

    QString m_folder;
    QStringList m_pinned;
    QStringList m_recent;
    AtomicFile::Written m_lastSave;
};
