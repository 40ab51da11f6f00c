#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// A file system of its own, as small as a nearly full disk (`size` as mount says it, "16k"),
// mounted for one test and gone after. Mounting takes root; skipReason() says why not.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(const QString& folder,
                             [[maybe_unused]] const QString& size = QStringLiteral("16k"))
        : m_folder(folder)
    {
#if defined(__SANITIZE_THREAD__) || defined(__has_feature)
#if defined(__SANITIZE_THREAD__) || __has_feature(thread_sanitizer)
        // ThreadSanitizer's runtime stops at the clone QProcess starts mount with.
        m_skip = QStringLiteral("mount cannot be started under ThreadSanitizer");
        return;
#endif
#endif
#ifdef Q_OS_UNIX
        if (geteuid() != 0) {
            m_skip = QStringLiteral("mounting a small file system takes root");
            return;
        }
        QDir().mkpath(folder);
        if (!run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                  QStringLiteral("size=%1,mode=0700").arg(size), QStringLiteral("tmpfs"), folder}))
            m_skip = QStringLiteral("this machine does not let tests mount a file system");
#else
        m_skip = QStringLiteral("mounting a small file system is done on Unix only");
#endif
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    ~SmallFileSystem()
    {
        if (m_skip.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    const QString& skipReason() const
    {
        return m_skip;
    }
    bool makeReadOnly()
    {
        return run({QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder});
    }
    // Takes every byte left with a file of its own.
    bool fill() const
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) {
        }
        return filler.write("x", 1) != 1;
    }

private:
    static bool run(const QStringList& arguments)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        return mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit &&
               mount.exitCode() == 0;
    }

    QString m_folder;
    QString m_skip;
};
