#include "practice/CodeMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const QLatin1StringView kHeading{"Frontwise ICD-10 codes 1"};
const QLatin1StringView kPinnedMark{"pinned\t"};
const QLatin1StringView kRecentMark{"recent\t"};

// A code is one line of printable text, without tabs: anything else is not one this program
// listed.
bool isCode(const QString& code)
{
    if (code.trimmed().isEmpty() || code.size() > 64)
        return false;
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c.isPrint(); });
}

enum Change
{
    Use,
    Pin,
    Unpin,
};

struct Step
{
    Change what;
    QString code;
};

// One change, as the desk made it, on lists read from anywhere: what makes it possible to
// apply this program's changes on top of another program's.
void apply(const Step& step, QStringList* pinned, QStringList* recent)
{
    switch (step.what) {
    case Use:
        recent->removeAll(step.code);
        recent->prepend(step.code);
        while (recent->size() > CodeMemory::kRecentKept)
            recent->removeLast();
        break;
    case Pin:
        if (!pinned->contains(step.code))
            pinned->append(step.code);
        break;
    case Unpin:
        pinned->removeAll(step.code);
        break;
    }
}

// Far more than 20 codes and their pins take; more is not a file this program wrote.
constexpr qint64 kLargestFile = 64 * 1024;
// Waited for the file to be read before the lists are first shown; a file on a share that has
// stopped answering is not waited for longer.
constexpr std::chrono::milliseconds kReadWait{3000};
// How long a write waits for another program's write to end.
constexpr int kLockWaitMs = 3000;

} // namespace

struct CodeMemory::Shared
{
    QString path;
    std::mutex mutex;
    std::condition_variable wake;    // the thread: a change, a flush or the end
    std::condition_variable settled; // the desk: read, or a write done
    bool read = false;
    bool readGivenUp = false;
    bool stop = false;
    // The lists as the file last held them, this program's changes not yet written, and the
    // two together, which is what the desk sees.
    QStringList filePinned, fileRecent;
    QList<Step> unwritten;
    QStringList pinned, recent;
    // A failed write is tried again with the next change, not every second.
    qsizetype failedWith = 0;
    quint64 flushAsked = 0;
    quint64 flushDone = 0;
    std::chrono::steady_clock::time_point lastWrite;
    AtomicFile::Written lastSave;
    std::thread thread;

    void showWhatIsWritten()
    {
        pinned = filePinned;
        recent = fileRecent;
        for (const Step& step : std::as_const(unwritten))
            apply(step, &pinned, &recent);
    }

    // The lists in the file now; empty for a missing file or one not the program's own.
    void readFile(QStringList* filePinned, QStringList* fileRecent) const
    {
        const AtomicFile::Read got = AtomicFile::readOwned(path, kLargestFile);
        if (got.status != AtomicFile::Read::Done ||
            !CodeMemory::fromBytes(got.bytes, filePinned, fileRecent)) {
            filePinned->clear();
            fileRecent->clear();
        }
    }

    // Takes the file's lock first and only then the changes made so far, so a write that waited
    // for another program's carries every click made while it waited. `hold` is let go for the
    // file work and held again on return.
    AtomicFile::Written write(std::unique_lock<std::mutex>& hold, QList<Step>* steps,
                              QStringList* merged, QStringList* mergedRecent)
    {
        hold.unlock();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QLockFile lock(path + QStringLiteral(".lock"));
        // A program that died holding the lock leaves it behind; one write takes milliseconds.
        lock.setStaleLockTime(10000);
        // A lock not had in time (its holder stopped, or one that cannot even be made in a
        // folder that cannot be written) is no reason to drop this program's codes: the write
        // goes ahead, merged all the same, and a folder that refuses it says why.
        lock.tryLock(kLockWaitMs);
        hold.lock();
        *steps = unwritten;
        hold.unlock();
        readFile(merged, mergedRecent);
        for (const Step& step : std::as_const(*steps))
            apply(step, merged, mergedRecent);
        const AtomicFile::Written written = AtomicFile::write(
            path, CodeMemory::toBytes(*merged, *mergedRecent),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner, AtomicFile::Links::Refuse);
        hold.lock();
        return written;
    }

    void run()
    {
        QStringList onDiskPinned, onDiskRecent;
        readFile(&onDiskPinned, &onDiskRecent);
        std::unique_lock hold(mutex);
        filePinned = onDiskPinned;
        fileRecent = onDiskRecent;
        showWhatIsWritten();
        read = true;
        settled.notify_all();
        for (;;) {
            const auto due = [&] {
                return stop || flushAsked > flushDone || unwritten.size() > failedWith;
            };
            wake.wait(hold, due);
            // Clicks close together make one write.
            wake.wait_until(hold, lastWrite + kSaveInterval,
                            [&] { return stop || flushAsked > flushDone; });
            const quint64 flushing = flushAsked;
            AtomicFile::Written written = lastSave;
            if (!unwritten.isEmpty()) {
                QList<Step> steps;
                QStringList merged, mergedRecent;
                written = write(hold, &steps, &merged, &mergedRecent);
                lastWrite = std::chrono::steady_clock::now();
                lastSave = written;
                if (written) {
                    unwritten.remove(0, steps.size());
                    filePinned = merged;
                    fileRecent = mergedRecent;
                    failedWith = 0;
                    showWhatIsWritten();
                } else {
                    failedWith = unwritten.size();
                }
            }
            flushDone = flushing;
            settled.notify_all();
            // Changes made while the last write was under way are written before the end too.
            if (stop && (unwritten.isEmpty() || !written))
                return;
        }
    }

    // Until the file is read the lists are not known; a file that takes too long is given up
    // on once, and the lists fill in when it comes.
    void awaitRead(std::unique_lock<std::mutex>& hold)
    {
        if (read || readGivenUp)
            return;
        if (!settled.wait_for(hold, kReadWait, [&] { return read; }))
            readGivenUp = true;
    }
};

CodeMemory::CodeMemory() : m_shared(std::make_shared<Shared>())
{
    m_shared->read = true;
}

CodeMemory::CodeMemory(QString folder)
    : m_folder(std::move(folder)), m_shared(std::make_shared<Shared>())
{
    if (m_folder.isEmpty()) {
        m_shared->read = true;
        return;
    }
    m_shared->path = filePath();
    // Reading, even a file where a pipe or a stalled share could make it wait, is no part of
    // putting the program together.
    m_shared->thread = std::thread([shared = m_shared] { shared->run(); });
}

CodeMemory::~CodeMemory()
{
    if (!m_shared->thread.joinable())
        return;
    {
        const std::lock_guard hold(m_shared->mutex);
        m_shared->stop = true;
    }
    m_shared->wake.notify_all();
    m_shared->thread.join();
}

QString CodeMemory::defaultFolder()
{
    // Local, not roaming: what one desk used last says nothing on another computer.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString CodeMemory::filePath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(kFileName);
}

QStringList CodeMemory::recent() const
{
    std::unique_lock hold(m_shared->mutex);
    m_shared->awaitRead(hold);
    return m_shared->recent;
}

QStringList CodeMemory::pinned() const
{
    std::unique_lock hold(m_shared->mutex);
    m_shared->awaitRead(hold);
    return m_shared->pinned;
}

bool CodeMemory::isPinned(const QString& code) const
{
    std::unique_lock hold(m_shared->mutex);
    m_shared->awaitRead(hold);
    return m_shared->pinned.contains(code);
}

QList<CodeMemory::Line> CodeMemory::leadingLines() const
{
    std::unique_lock hold(m_shared->mutex);
    m_shared->awaitRead(hold);
    QList<Line> lines;
    for (const QString& code : std::as_const(m_shared->pinned))
        lines.append({code, Kind::Pinned});
    for (const QString& code : std::as_const(m_shared->recent)) {
        if (!m_shared->pinned.contains(code))
            lines.append({code, Kind::Recent});
    }
    return lines;
}

void CodeMemory::used(const QString& code)
{
    if (!isKept() || !isCode(code))
        return;
    change(Use, code);
}

void CodeMemory::pin(const QString& code)
{
    if (!isKept() || !isCode(code))
        return;
    change(Pin, code);
}

void CodeMemory::unpin(const QString& code)
{
    if (!isKept())
        return;
    change(Unpin, code);
}

void CodeMemory::change(int what, const QString& code)
{
    Shared& shared = *m_shared;
    {
        std::unique_lock hold(shared.mutex);
        shared.awaitRead(hold);
        // A change that changes nothing costs no write.
        const bool same = (what == Use && shared.recent.value(0) == code) ||
                          (what == Pin && shared.pinned.contains(code)) ||
                          (what == Unpin && !shared.pinned.contains(code));
        if (same)
            return;
        const Step step{Change(what), code};
        shared.unwritten.append(step);
        apply(step, &shared.pinned, &shared.recent);
    }
    shared.wake.notify_all();
}

AtomicFile::Written CodeMemory::flush()
{
    Shared& shared = *m_shared;
    if (!shared.thread.joinable())
        return {};
    std::unique_lock hold(shared.mutex);
    const quint64 asked = ++shared.flushAsked;
    shared.wake.notify_all();
    shared.settled.wait(hold, [&] { return shared.flushDone >= asked; });
    return shared.lastSave;
}

AtomicFile::Written CodeMemory::lastSave() const
{
    const std::lock_guard hold(m_shared->mutex);
    return m_shared->lastSave;
}

QByteArray CodeMemory::toBytes(const QStringList& pinned, const QStringList& recent)
{
    QString text = kHeading + QLatin1Char('\n');
    for (const QString& code : pinned)
        text += kPinnedMark + code + QLatin1Char('\n');
    for (const QString& code : recent)
        text += kRecentMark + code + QLatin1Char('\n');
    return text.toUtf8();
}

bool CodeMemory::fromBytes(const QByteArray& bytes, QStringList* pinned, QStringList* recent)
{
    pinned->clear();
    recent->clear();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.takeFirst().trimmed() != kHeading)
        return false;
    for (QString line : std::as_const(lines)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const bool isPinned = line.startsWith(kPinnedMark);
        if (!isPinned && !line.startsWith(kRecentMark)) {
            pinned->clear();
            recent->clear();
            return false;
        }
        const QString code = line.mid(kPinnedMark.size());
        QStringList* list = isPinned ? pinned : recent;
        // A file edited by hand keeps to the same rules as the lists themselves.
        if (!isCode(code) || list->contains(code) || (!isPinned && recent->size() >= kRecentKept))
            continue;
        list->append(code);
    }
    return true;
}
