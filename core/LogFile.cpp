/*
 * Qt messages reach the log through the static handle, which forwards to the one LogFile
 * registered in g_installed, or through write(). Each is formatted into one masked line and queued
 * under m_mutex. The writer thread started by the constructor swaps the queue out, writes it in
 * batches through the shared descriptor, and rotates files when maxBytes would be passed. m_queued
 * and m_done count lines in and out, so flush can wait for a snapshot. The destructor uninstalls
 * the handler, sets m_stopping and joins the writer once the queue is drained.
 */
#include "core/LogFile.h"

#include "core/Logging.h"
#include "platform/LogOutput.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// The one log Qt's handler writes to: a message handler is a plain function.
std::atomic<LogFile*> g_installed{nullptr};
// The handler that install() replaced: handle() chains to it and uninstall() puts it back.
QtMessageHandler g_previous = nullptr;

// Each word is padded to eight characters, the length of "critical", so the text after the level
// lines up in the file.
const char* levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug   ";
    case QtInfoMsg:
        return "info    ";
    case QtWarningMsg:
        return "warning ";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal   ";
    }
    return "?       ";
}

} // namespace

LogFile::LogFile(const Options& options) : m_options(options)
{
    // At least one file, so rotate() and lastLines() always have the current file to work on.
    if (m_options.files < 1)
        m_options.files = 1;
    // On failure m_problem is set and isOpen() turns false, but the writer still starts. The
    // descriptor stays -1, so lines are counted as done and dropped, and flush() never hangs.
    if (!QDir().mkpath(m_options.folder)) {
        m_problem = {Problem::Why::FolderNotMade, m_options.folder};
    } else {
        QFile::setPermissions(m_options.folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner);
        if (!openFile()) {
            m_problem = {Problem::Why::NotOpened, path()};
        }
    }
    m_writer = std::thread([this] { run(); });
}

LogFile::~LogFile()
{
    // Uninstalled first, so Qt stops routing messages to this object before the writer stops.
    uninstall();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_writer.join();
    // Swapped to -1 before closing, so a crash handler reading descriptor() sees that there is no
    // file rather than a closed number.
    const int fd = m_descriptor.exchange(-1);
    if (fd >= 0)
        LogOutput::close(fd);
}

QString LogFile::defaultFolder()
{
    const QString chosen = qEnvironmentVariable("FRONTWISE_LOG_FOLDER");
    if (!chosen.isEmpty())
        return chosen;
    return LogOutput::defaultFolder();
}

QString LogFile::path() const
{
    return QDir(m_options.folder).filePath(fileName());
}

QByteArray LogFile::format(QtMsgType type, const char* category, const QString& message)
{
    // One event, one line: a driver's text over several lines is kept on this one.
    QString text = Logging::masked(message);
    // "\r\n" must go first; otherwise "a\r\nb" would become "a |  | b" instead of "a | b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    text.replace(QLatin1Char('\r'), QStringLiteral(" | "));
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() + ' ' +
           levelWord(type) + ' ' + QByteArray(category ? category : "default") + ": " +
           text.toUtf8();
}

void LogFile::write(QtMsgType type, const char* category, const QString& message)
{
    QByteArray line = format(type, category, message) + '\n';
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        // A full queue drops the line and counts it. The next line that fits is preceded by a
        // notice with that count, and the notice is pushed past the limit, so the queue can
        // briefly hold queueLimit + 1 lines.
        if (qsizetype(m_queue.size()) >= m_options.queueLimit) {
            ++m_dropped;
            return;
        }
        if (m_dropped > 0) {
            m_queue.push_back(format(QtWarningMsg, "frontwise.log",
                                     QStringLiteral("%1 lines were left out: the log could not "
                                                    "keep up")
                                         .arg(m_dropped)) +
                              '\n');
            m_dropped = 0;
            // The notice counts as a handed-over line too, because the writer adds one to m_done
            // for every queued line.
            ++m_queued;
        }
        m_queue.push_back(std::move(line));
        ++m_queued;
    }
    m_wake.notify_one();
}

void LogFile::flush()
{
    std::unique_lock lock(m_mutex);
    // A snapshot: the wait covers only lines queued before this call, so a steady stream of new
    // lines cannot keep it waiting; it also returns once stopping.
    const quint64 target = m_queued;
    m_written.wait(lock, [&] { return m_done >= target || m_stopping; });
}

QStringList LogFile::lastLines(int count)
{
    flush();
    QStringList lines;
    // Walks the current file, then .1, .2 and so on, putting each older file's lines in front. It
    // stops at the first file that cannot be opened or once enough lines are held. Example: count
    // 10, current file 4 lines, .1 20 lines gives 24, and mid keeps the last 10.
    for (int i = 0; i < m_options.files && lines.size() < count; ++i) {
        const QString name = i == 0 ? path() : path() + u'.' + QString::number(i);
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            break;
        QStringList these = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        these.append(lines);
        lines = std::move(these);
    }
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines;
}

void LogFile::install()
{
    LogFile* expected = nullptr;
    // Only one LogFile can be installed at a time; a second install() while another is installed
    // does nothing.
    if (!g_installed.compare_exchange_strong(expected, this))
        return;
    m_installed = true;
    g_previous = qInstallMessageHandler(&LogFile::handle);
}

void LogFile::uninstall()
{
    if (!m_installed)
        return;
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
    g_installed.store(nullptr);
    m_installed = false;
}

void LogFile::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (LogFile* log = g_installed.load())
        log->write(type, context.category, message);
    // Standard error keeps what it showed before, masked the same way.
    if (g_previous)
        g_previous(type, context, Logging::masked(message));
    // A fatal message ends the program once the handler returns, so its line is flushed to the
    // file first.
    if (type == QtFatalMsg) {
        if (LogFile* log = g_installed.load())
            log->flush();
    }
}

bool LogFile::openFile()
{
    const int fd = LogOutput::openForAppending(path());
    if (fd < 0)
        return false;
    // The file is opened for appending, so its existing size counts towards maxBytes.
    m_size = QFileInfo(path()).size();
    m_descriptor.store(fd);
    return true;
}

void LogFile::rotate()
{
    const int fd = m_descriptor.exchange(-1);
    if (fd >= 0)
        LogOutput::close(fd);
    const QString base = path();
    // With files = 5: .4 is removed, .3→.4, .2→.3, .1→.2, the current file becomes .1, and a fresh
    // one is opened. With files = 1 the current file is simply removed.
    QFile::remove(base + u'.' + QString::number(m_options.files - 1));
    for (int i = m_options.files - 2; i >= 1; --i)
        QFile::rename(base + u'.' + QString::number(i), base + u'.' + QString::number(i + 1));
    if (m_options.files > 1)
        QFile::rename(base, base + QStringLiteral(".1"));
    else
        QFile::remove(base);
    m_size = 0;
    openFile();
}

void LogFile::writeOut(const QByteArray& bytes)
{
    // An empty file is never rotated, so a single batch larger than maxBytes goes into a fresh
    // file instead of causing a rotation on every write.
    if (isOpen() && m_size > 0 && m_size + bytes.size() > m_options.maxBytes)
        rotate();
    const int fd = m_descriptor.load();
    if (fd >= 0 && LogOutput::writeAll(fd, bytes.constData(), bytes.size()))
        m_size += bytes.size();
}

void LogFile::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty() && m_stopping)
            break;
        // The queue is swapped out so the lock is free while the disk is written, and write()
        // never waits on it.
        std::deque<QByteArray> batch;
        batch.swap(m_queue);
        lock.unlock();
        // Lines in one write while they fit the file, so a rotation falls between lines.
        QByteArray bytes;
        quint64 count = 0;
        for (const QByteArray& line : batch) {
            // The first line always joins the batch, even when it alone passes maxBytes, so every
            // line is written once.
            if (!bytes.isEmpty() && m_size + bytes.size() + line.size() > m_options.maxBytes) {
                writeOut(bytes);
                bytes.clear();
            }
            bytes += line;
            ++count;
        }
        if (!bytes.isEmpty())
            writeOut(bytes);
        lock.lock();
        // Lines count as done even when writing failed, so flush() waits on the writer, not on the
        // disk.
        m_done += count;
        m_written.notify_all();
    }
    // Wakes any flush() still waiting when the writer stops.
    m_written.notify_all();
}
