// The log file: its lines, its levels (the setting, QT_LOGGING_RULES over it), its rotation,
// who may read it, the passwords it never keeps, and the word a crash leaves in it.

#include "core/LogFile.h"
#include "core/Logging.h"
#include "text/DiagnosticsTexts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// The file's own mode bits (Qt's "user" ones are the owner's when the test owns the file).
const QFile::Permissions kUnixBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                     QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Reads the whole file at path. A missing or unopenable file gives an empty array, so the checks
// below fail with a message instead of stopping the test run.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The helper program is looked for in the test binary's own directory. On Windows it needs the
// .exe suffix.
QString helper()
{
    QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/log_helper");
#ifdef Q_OS_WIN
    path += QStringLiteral(".exe");
#endif
    return path;
}

// Runs the helper to its end; its log file's text.
QString runHelper(const QString& folder, const QStringList& arguments,
                  const QProcessEnvironment& environment, QProcess::ExitStatus* status = nullptr,
                  int* code = nullptr)
{
    // The caller's environment replaces the inherited one, so the QT_LOGGING_RULES and
    // ASAN_OPTIONS it sets reach the helper. The log folder is always the helper's first argument,
    // and the row's arguments follow it.
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(helper(), QStringList{folder} + arguments);
    // If the helper does not finish within 60 seconds, the function returns a description instead
    // of log text. That text fails every later contains or regex check and is printed with the
    // failure. status and code are not written then, so the callers' starting values make their
    // checks fail.
    if (!process.waitForFinished(60000))
        return QStringLiteral("(the helper did not finish: %1)").arg(process.errorString());
    if (status)
        *status = process.exitStatus();
    if (code)
        *code = process.exitCode();
    // The log is read only after the process has ended, so it holds whatever the helper wrote up
    // to its exit or crash.
    return QString::fromUtf8(contents(QDir(folder).filePath(LogFile::fileName())));
}

} // namespace

// Each private slot is one test case. Line-shape tests use an in-process LogFile. Level and crash
// tests go through the separate helper program, because they need a fresh process environment or a
// real crash.
class TestLogFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and puts the process-wide level back to info, so a test that
    // changed it cannot affect the next one.
    void cleanup() { Logging::setLevel(QStringLiteral("info")); }

    void aLineHasTimeLevelAreaAndStaysOneLine()
    {
        QTemporaryDir dir;
        // This folder does not exist yet, so opening the log has to create it. Its permissions are
        // checked at the end.
        const QString folder = dir.filePath(QStringLiteral("state/frontwise"));
        {
            // The braces end the log's lifetime before the file is read back.
            LogFile log({folder});
            QVERIFY2(log.isOpen(), qPrintable(DiagnosticsTexts::logProblem(log.problem())));
            log.install();
            Logging::setLevel(QStringLiteral("info"));
            // The embedded newline must come out as " | " on the same line, as the pattern below
            // requires.
            qCInfo(logMail, "mail to 1 recipient(s) via smtp.example.org:587\nServer said: 250 OK");
            // This debug message is below the info level, and the message after uninstall() goes
            // to no log. That is why exactly one line is expected.
            qCDebug(logMail, "not kept at info");
            log.uninstall();
            qCInfo(logMail, "not kept once uninstalled");
        }
        const QString text = QString::fromUtf8(contents(folder + QStringLiteral("/frontwise.log")));
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        // The line shape is a UTC timestamp with milliseconds and Z, then the level padded to a
        // fixed width ("info" plus five spaces), then the category, a colon and the message.
        static const QRegularExpression line(QStringLiteral(
            "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z info     frontwise\\.mail: mail "
            "to 1 recipient\\(s\\) via smtp\\.example\\.org:587 \\| Server said: 250 OK$"));
        QVERIFY2(line.match(lines.first()).hasMatch(), qPrintable(lines.first()));
#ifdef Q_OS_UNIX
        // Only the owner may read and write the file and enter the folder. Group and other get
        // nothing.
        QCOMPARE(QFile::permissions(folder + QStringLiteral("/frontwise.log")) & kUnixBits,
                 QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFile::permissions(folder) & kUnixBits,
                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
#endif
    }

    void anExistingFileBecomesTheOwnersAlone()
    {
#ifndef Q_OS_UNIX
        QSKIP("permission bits are a Unix matter; Windows keeps the folder the user's own");
#else
        QTemporaryDir dir;
        QFile old(dir.filePath(LogFile::fileName()));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older line\n");
        old.close();
        // The older file starts readable by others. Writing through LogFile must narrow it to the
        // owner and keep the earlier text at the front, so the file is appended to, not truncated.
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        LogFile log({dir.path()});
        // write() takes a level and category directly, so this test needs no install() of the
        // message handler.
        log.write(QtInfoMsg, "frontwise.startup", QStringLiteral("next"));
        log.flush();
        QCOMPARE(QFile::permissions(old.fileName()) & kUnixBits,
                 QFile::ReadUser | QFile::WriteUser);
        QVERIFY(contents(old.fileName()).startsWith("an older line\n"));
#endif
    }

    void rotatesBySizeKeepingTheNewestFiles()
    {
        QTemporaryDir dir;
        LogFile::Options options{dir.path()};
        // files = 3 means the live file plus .1 and .2. The check below requires that no .3 ever
        // appears.
        options.maxBytes = 2000;
        options.files = 3;
        LogFile log(options);
        for (int i = 0; i < 200; ++i)
            log.write(QtInfoMsg, "frontwise.search",
                      QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0')));
        log.flush();
        const QString base = dir.filePath(LogFile::fileName());
        QStringList all;
        // The files are listed oldest first (.2, .1, then the live file), so joining their lines
        // gives chronological order.
        for (const QString& name :
             {base + QStringLiteral(".2"), base + QStringLiteral(".1"), base}) {
            QVERIFY2(QFile::exists(name), qPrintable(name));
            const QByteArray bytes = contents(name);
            // Each file stays within maxBytes and ends with a newline, so no line is split across
            // two files.
            QVERIFY2(bytes.size() <= options.maxBytes, qPrintable(name));
            QVERIFY2(bytes.endsWith('\n'), qPrintable(name)); // rotated between lines
            all += QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
        }
        QVERIFY(!QFile::exists(base + QStringLiteral(".3")));
        // The oldest lines went, the newest are there in order, none twice.
        QVERIFY(all.last().endsWith(QLatin1String("line 199")));
        for (qsizetype i = 1; i < all.size(); ++i)
            QVERIFY2(all[i - 1].right(3).toInt() + 1 == all[i].right(3).toInt(),
                     qPrintable(all[i]));
        // What diagnostics read: the last lines across the files.
        const QStringList last = log.lastLines(60);
        // lastLines(60) reaches back across file boundaries as needed. With 199 as the newest, the
        // first of the 60 is 199 - 59 = 140.
        QCOMPARE(last.size(), 60);
        QVERIFY(last.first().endsWith(QLatin1String("line 140")));
        QVERIFY(last.last().endsWith(QLatin1String("line 199")));
    }

    // Each row gives the input text, a secret part that must not reach the written file, and the
    // exact result masked() must return.
    void passwordsAreMasked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain") << "DRIVER={FreeTDS};SERVER=desk;UID=sa;PWD=Secret77;DATABASE=P"
                               << "Secret77"
                               << "DRIVER={FreeTDS};SERVER=desk;UID=sa;PWD=***;DATABASE=P";
        // Inside braces a doubled }} stands for one }, so the value runs on to "1}". The whole
        // braced value becomes ***.
        QTest::newRow("braced with ; and }") << "UID=sa;PWD={p;w}}d 1};APP=Frontwise"
                                             << "p;w"
                                             << "UID=sa;PWD=***;APP=Frontwise";
        // Here a single } followed by more text does not end the value. Masking runs through "c}",
        // so "b;c" is gone too.
        QTest::newRow("braced as FreeTDS takes it") << "UID=sa;PWD={a}b;c};APP=x"
                                                    << "b;c"
                                                    << "UID=sa;PWD=***;APP=x";
        // The key matches in lower case, and a value at the very end with no closing semicolon is
        // still masked.
        QTest::newRow("last, lower case") << "uid=sa;pwd=abc"
                                          << "abc"
                                          << "uid=sa;pwd=***";
        // In settings-file text the value runs to the end of its line, and the spaces around = are
        // kept.
        QTest::newRow("a settings line") << "[Mail]\nPassword = mail pw\nServer=x"
                                         << "mail pw"
                                         << "[Mail]\nPassword = ***\nServer=x";
    }
    void passwordsAreMasked()
    {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        QFETCH(QString, kept);
        // The result is checked twice: directly through masked(), then through LogFile::write().
        // The second check shows that text handed to the log unmasked is still masked in the file.
        QCOMPARE(Logging::masked(text), kept);
        // And whatever a caller hands the log, the line it writes.
        QTemporaryDir dir;
        LogFile log({dir.path()});
        log.write(QtWarningMsg, "frontwise.database", text);
        log.flush();
        QVERIFY(!contents(log.path()).contains(secret.toUtf8()));
    }

    // Each row gives the level word passed to the helper, the QT_LOGGING_RULES value (empty means
    // unset), and which of the helper's four frontwise.startup lines must appear.
    void levelsChooseWhatIsKept_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("rules"); // QT_LOGGING_RULES
        QTest::addColumn<QStringList>("kept");
        const QStringList all = {"debug", "info", "warning", "critical"};
        QTest::newRow("debug") << "debug"
                               << "" << all;
        QTest::newRow("info") << "info"
                              << "" << all.mid(1);
        QTest::newRow("warning") << "warning"
                                 << "" << all.mid(2);
        QTest::newRow("critical") << "critical"
                                  << "" << all.mid(3);
        // A word that is not a level falls back to info.
        QTest::newRow("unknown word: info") << "loud"
                                            << "" << all.mid(1);
        // The rules switch on debug and warning for frontwise.startup even though the level is
        // critical. Critical is still kept. Info stays off because no rule names it.
        QTest::newRow("QT_LOGGING_RULES over the level")
            << "critical"
            << "frontwise.startup.debug=true;frontwise.startup.warning=true"
            << QStringList{"debug", "warning", "critical"};
    }
    void levelsChooseWhatIsKept()
    {
        QFETCH(QString, level);
        QFETCH(QString, rules);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        // An inherited QT_LOGGING_RULES is removed, so a developer's own setting cannot change the
        // outcome. The variable is set only when the row gives one.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (!rules.isEmpty())
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
        // Starting at -1 means a helper that timed out, and so left code unwritten, fails the
        // comparison.
        int code = -1;
        const QString text = runHelper(dir.path(), {level}, environment, nullptr, &code);
        QCOMPARE(code, 0);
        QStringList found;
        // found is built in the same debug-to-critical order as the kept lists, so the two lists
        // compare directly.
        for (const char* word : {"debug", "info", "warning", "critical"}) {
            if (text.contains(
                    QStringLiteral("frontwise.startup: the %1 line").arg(QLatin1String(word))))
                found << QLatin1String(word);
        }
        QCOMPARE(found, kept);
    }

    // Off Unix the table has no rows, and the test function skips.
    void aCrashLeavesTheSignalAndABacktrace_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("word");
#ifdef Q_OS_UNIX
        QTest::newRow("null pointer") << "segv"
                                      << "signal 11 (SIGSEGV)";
        QTest::newRow("abort") << "abort"
                               << "signal 6 (SIGABRT)";
        // SIGBUS is taken from <csignal> rather than written as a number, because its value is not
        // the same on every Unix.
        QTest::newRow("bus") << "bus" << QStringLiteral("signal %1 (SIGBUS)").arg(SIGBUS);
        QTest::newRow("fpe") << "fpe"
                             << "signal 8 (SIGFPE)";
        QTest::newRow("ill") << "ill"
                             << "signal 4 (SIGILL)";
#endif
    }
    void aCrashLeavesTheSignalAndABacktrace()
    {
#ifndef Q_OS_UNIX
        QSKIP("the Windows exception filter is not checked here: under Wine an unhandled "
              "exception goes to Wine's debugger");
#else
        QFETCH(QString, how);
        QFETCH(QString, word);
        QTemporaryDir dir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The sanitizer build's own handlers would report the fault first; this is about ours.
        environment.insert(
            QStringLiteral("ASAN_OPTIONS"),
            QStringLiteral("handle_segv=0:handle_abort=0:handle_sigbus=0:"
                           "handle_sigfpe=0:handle_sigill=0:allow_user_segv_handler=1"));
        // Starting at NormalExit means only a real CrashExit passes the check below.
        QProcess::ExitStatus status = QProcess::NormalExit;
        const QString text =
            runHelper(dir.path(), {QStringLiteral("info"), how}, environment, &status);
        // The crash went on as it would have: the process ended by the signal.
        QCOMPARE(status, QProcess::CrashExit);
        // The helper runs at info, so its warning line shows that logging was working before the
        // crash.
        QVERIFY2(text.contains(QLatin1String("frontwise.startup: the warning line")),
                 qPrintable(text));
        // The leading \n forces the crash line to start on a line of its own. Group 1 holds the
        // signal description, which is compared with the row's word.
        static const QRegularExpression crashLine(
            QStringLiteral("\\n\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z critical "
                           "frontwise\\.crash: the program crashed: (.*); backtrace follows\\n"));
        const QRegularExpressionMatch match = crashLine.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        QCOMPARE(match.captured(1), word);
        // A backtrace: frames naming the helper, then the end.
        const QString trace = text.mid(match.capturedEnd());
        QVERIFY2(trace.contains(QLatin1String("log_helper")), qPrintable(trace));
        QVERIFY2(trace.endsWith(QLatin1String("(end of backtrace)\n")), qPrintable(trace));
        // Nothing left the process a core file in the log folder or beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{LogFile::fileName()});
#endif
    }
};

// GUI-less main creates a QCoreApplication, which helper() needs for applicationDirPath().
QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_log_file.moc"
