#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class QMessageLogContext;

// The program's log: one file per user, readable by its owner only, one line per event
// ("2026-12-13T08:54:01.123Z info    frontwise.mail: ..."), kept to `files` files of
// `maxBytes` each (frontwise.log, frontwise.log.1, ...). Lines are handed to a writer thread
// through a bounded queue, so a slow disk never holds up the desk: when the queue is full a
// line is dropped and the next one written says how many were.
//
// main builds one and installs it as Qt's message handler; every qCInfo() and the like then
// lands here (and still on standard error, as before).
class LogFile
{
public:
    struct Options
    {
        QString folder;                // made (owner only) when missing
        qint64 maxBytes = 1024 * 1024; // a file is rotated once it would grow past this
        int files = 5;                 // the current one and four older
        qsizetype queueLimit = 4096;   // lines waiting to be written
    };

    explicit LogFile(const Options& options);
    // Writes what is queued, then stops the writer. Uninstalls the handler if installed.
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // %LOCALAPPDATA%\Frontwise\logs on Windows; $XDG_STATE_HOME/frontwise or
    // ~/.local/state/frontwise elsewhere. FRONTWISE_LOG_FOLDER chooses another.
    static QString defaultFolder();
    static QString fileName() { return QStringLiteral("frontwise.log"); }

    // Why the file could not be made, as a value: text/DiagnosticsTexts words it.
    struct Problem
    {
        enum class Why
        {
            None,
            FolderNotMade, // `path`: the folder
            NotOpened,     // `path`: the file, which could not be opened for writing
        };
        Why why = Why::None;
        QString path = {};
    };
    // Whether the file could be made; problem() says why not (lines are then dropped).
    bool isOpen() const { return m_problem.why == Problem::Why::None; }
    Problem problem() const { return m_problem; }
    QString folder() const { return m_options.folder; }
    QString path() const;

    // One line, as the message handler makes it. Never blocks on the disk.
    void write(QtMsgType type, const char* category, const QString& message);
    // Waits until every line handed over so far is in the file.
    void flush();
    // The last `count` lines written, oldest first, across the rotated files.
    QStringList lastLines(int count);

    // The file's descriptor for a crash handler, which can open nothing; -1 while there is
    // none. It stays valid until the writer rotates or stops.
    const std::atomic_int& descriptor() const { return m_descriptor; }

    // Qt's messages go to this log (and on to the handler that was there before) until
    // uninstall() or the log goes.
    void install();
    void uninstall();

    // One line of the log, without its line end.
    static QByteArray format(QtMsgType type, const char* category, const QString& message);

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void run();
    bool openFile();
    void rotate();
    void writeOut(const QByteArray& bytes);

    Options m_options;
    Problem m_problem;
    std::atomic_int m_descriptor{-1};
    qint64 m_size = 0;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::deque<QByteArray> m_queue;
    quint64 m_queued = 0;  // lines handed over so far
    quint64 m_done = 0;    // of those, lines in the file (or given up on)
    quint64 m_dropped = 0; // since the last line that said so
    bool m_stopping = false;
    bool m_installed = false;
    std::thread m_writer;
};
