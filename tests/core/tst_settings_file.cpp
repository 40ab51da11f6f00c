/*
 * Tests the editing of a settings file through SettingsFile::change and SettingsFile::read, run
 * against files in a temporary folder. Each test writes raw bytes to the file and applies a list
 * of set or removal changes. It then checks the file's exact bytes, the parsed values, the
 * permission bits, or the text DatabaseTexts::told gives for a failure. The helpers path, write
 * and bytes all work on one file, and init deletes it before every test, so each test starts with
 * no file. The link, disk-full and two-thread cases check that a save either lands whole or leaves
 * the file as it was.
 */
#include "SmallFileSystem.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFileFailure.h"
#include "text/DatabaseTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using Change = SettingsFile::Change;
using Permissions = QFileDevice::Permissions;

// The settings file as the Preferences screen changes it: only the keys it is given, each one
// read back exactly as typed, every other byte left alone.

namespace {

// The sample mixes CRLF line ends, a comment after a section header, spaces around '=', a
// backslash and a semicolon inside values, and a blank line and a '#' comment between sections. A
// change that rewrote more than its own line would therefore show up in the byte comparisons.
const QByteArray kSample = "; Frontwise settings for the front desk\r\n"
                           "[Database] ; practice server\r\n"
                           "Server = DESK\\SQLEXPRESS\r\n"
                           "Password=old;pw\r\n"
                           "\r\n"
                           "# mail\r\n"
                           "[Mail]\r\n"
                           "Address=desk@example.co.za\r\n";

// Read and write for the owner alone: the bits the permission tests expect after a save that
// creates the file or adds a password.
constexpr Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

// QTest runs each private slot as a test in declaration order and calls init before every test and
// every data row. m_dir, and everything in it, lasts for the whole run.
class TestSettingsFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Most tests use this one path. The failed-save test uses a file in its own folder, and the
    // link test turns this path into a symbolic link.
    QString path() const { return m_dir.filePath(QStringLiteral("Frontwise.ini")); }

    // Returns false if the file cannot be opened or fewer bytes are written than given, so
    // QVERIFY(write(...)) stops the test at once.
    bool write(const QByteArray& bytes)
    {
        // Removing first means no size, link or permissions are left over from an earlier test.
        QFile::remove(path());
        QFile file(path());
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // The "(missing)" marker makes a file that vanished fail a comparison against an expected
    // empty file instead of passing it.
    QByteArray bytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    static Permissions ownerBits(Permissions permissions)
    {
        // The "User" flags repeat the owner's for the user running the test; leave them out.
        return permissions &
               ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }

private slots:
    // Deleting here gives every test and row a fresh start; the "new file" permission row depends
    // on the file being absent.
    void init() { QFile::remove(path()); }

    void valuesReadBackAsTyped_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Each value holds something an ini writer must quote or escape: a backslash, a semicolon
        // or '#' that could start a comment, spaces a reader would trim, quotes, a second '=', a
        // tab, a control character, non-ASCII text and a null QString.
        const QStringList values = {
            QStringLiteral("plain"),
            QStringLiteral("DESK\\SQLEXPRESS"),
            QStringLiteral("a;b ; c"),
            QStringLiteral("  spaces at both ends  "),
            QStringLiteral("\"quoted\""),
            QStringLiteral("in\"side"),
            QStringLiteral(" \\\" "),
            QStringLiteral("#1 hash"),
            QStringLiteral("; leading semicolon"),
            QStringLiteral("Ωmega-é 日本"),
            QString(),
            QStringLiteral("\ttab"),
            QStringLiteral("bell\a7"),
            QStringLiteral("key=value"),
        };
        // Each of the 14 values is tried for a key the sample already has and for one it lacks,
        // giving 28 rows with names such as "Database plain".
        for (const QString& key :
             {QStringLiteral("Database/Password"), QStringLiteral("Mail/Password")}) {
            for (const QString& value : values)
                QTest::addRow("%s %s", qPrintable(key.section(QLatin1Char('/'), 0, 0)),
                              qPrintable(value))
                    << key << value;
        }
    }

    // Database/Password is in the sample and changed in place; Mail/Password is new.
    void valuesReadBackAsTyped()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QVERIFY(write(kSample));
        const Outcome changed = SettingsFile::change(path(), {SettingsFile::set(key, value)});
        // On failure the told text becomes the QVERIFY2 message, so the reason shows in the test
        // log.
        QVERIFY2(changed.ok(), qPrintable(DatabaseTexts::told(changed)));

        const Result<IniFile> read = SettingsFile::read(path());
        QVERIFY2(read.ok(), qPrintable(DatabaseTexts::told(read)));
        // Wrapping in std::optional tells a missing key apart from an empty value, so the
        // QString() row cannot pass just because the key is absent.
        QCOMPARE(read.value().value(key), std::optional<QString>(value));
        // Neighbouring settings, read through AppSettings, must still hold their sample values;
        // this catches a change that damages the line above or below.
        const AppSettings settings = AppSettings::fromIni(read.value());
        QCOMPARE(settings.database.server, QStringLiteral("DESK\\SQLEXPRESS"));
        QCOMPARE(settings.mail.address, QStringLiteral("desk@example.co.za"));

        // Every line of the sample but the one changed is still there, byte for byte.
        QList<QByteArray> after = bytes().split('\n');
        // Splitting at '\n' leaves each '\r' on its line, so CRLF ends are compared too. The
        // sample ends with "\r\n", so it splits into 9 pieces, the last one empty.
        const QList<QByteArray> before = kSample.split('\n');
        // Changing Database/Password replaces a line, so the count stays at 9. Mail/Password adds
        // one, giving 10.
        QCOMPARE(after.size(), before.size() + (key.startsWith(QLatin1String("Mail")) ? 1 : 0));
        for (qsizetype i = 0; i < before.size(); ++i) {
            // Only the old Password line may differ. contains is used rather than comparing
            // positions, because an added line shifts those below it.
            if (before.at(i).startsWith("Password"))
                continue;
            QVERIFY2(after.contains(before.at(i)), before.at(i).constData());
        }
    }

    void onlyTheGivenKeysChange_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QList<Change>>("changes");
        QTest::addColumn<QByteArray>("after");
        // "server" matches the key Mail/Server despite its case. The key's spelling and the spaces
        // after '=' stay, while everything after them, "; not a comment" included, is the old
        // value and is replaced.
        QTest::newRow("in place, spacing and spelling kept")
            << QByteArray("[Mail]\nserver =  old ; not a comment\n# note\n")
            << QList<Change>{SettingsFile::set("Mail/Server", "new")}
            << QByteArray("[Mail]\nserver =  new\n# note\n");
        // A new key goes right after the last line of its section, ahead of the blank line and the
        // comment that lead into the next section.
        QTest::newRow("new key at the end of its section, before the blank line")
            << QByteArray("[Database]\nServer=DESK\n\n; mail\n[Mail]\nServer=smtp\n")
            << QList<Change>{SettingsFile::set("Database/Port", "1433")}
            << QByteArray("[Database]\nServer=DESK\nPort=1433\n\n; mail\n[Mail]\nServer=smtp\n");
        // A header followed by a comment is still found as [Mail], and the new key goes on the
        // line below it.
        QTest::newRow("new key under a header with a comment")
            << QByteArray("[Mail] ; none yet\n\n[Database]\nServer=DESK\n")
            << QList<Change>{SettingsFile::set("Mail/Server", "smtp")}
            << QByteArray("[Mail] ; none yet\nServer=smtp\n\n[Database]\nServer=DESK\n");
        // A section the file lacks is added at the end, after one blank line.
        QTest::newRow("missing section added at the end")
            << QByteArray("[Database]\nServer=DESK\n")
            << QList<Change>{SettingsFile::set("Mail/Timeout", "30")}
            << QByteArray("[Database]\nServer=DESK\n\n[Mail]\nTimeout=30\n");
        // The unterminated last line gets a line end before the new key is added, and the new line
        // ends with one as well.
        QTest::newRow("last line without a line end")
            << QByteArray("[Database]\nServer=DESK")
            << QList<Change>{SettingsFile::set("Database/Port", "1")}
            << QByteArray("[Database]\nServer=DESK\nPort=1\n");
        // Both changes in one call use the file's own CRLF line ends: the first is changed in
        // place, the second is added.
        QTest::newRow("Windows line ends kept and used")
            << QByteArray("[Mail]\r\nServer=smtp\r\n")
            << QList<Change>{SettingsFile::set("Mail/Server", "x"),
                             SettingsFile::set("Mail/Address", "a@b")}
            << QByteArray("[Mail]\r\nServer=x\r\nAddress=a@b\r\n");
        // Every copy of the key is removed, whatever its case or spacing, with no blank line left
        // where they were.
        QTest::newRow("removal takes every copy of the key")
            << QByteArray("[Mail]\nPassword=one\nServer=smtp\npassword = two\n")
            << QList<Change>{SettingsFile::removal("Mail/Password")}
            << QByteArray("[Mail]\nServer=smtp\n");
        // Removal stays inside the named section, and the now empty [Mail] header stays.
        QTest::newRow("removal leaves other sections' keys")
            << QByteArray("[Database]\nPassword=db\n[Mail]\nPassword=mail\n")
            << QList<Change>{SettingsFile::removal("Mail/Password")}
            << QByteArray("[Database]\nPassword=db\n[Mail]\n");
        // An empty file gets the header and key with no blank line before them, unlike the
        // "missing section" row.
        QTest::newRow("empty file")
            << QByteArray() << QList<Change>{SettingsFile::set("Database/Server", "DESK")}
            << QByteArray("[Database]\nServer=DESK\n");
        // The byte-order mark before the first header is kept and does not stop the header from
        // being found.
        QTest::newRow("byte order mark kept")
            << QByteArray("\xEF\xBB\xBF[Mail]\nServer=a\n")
            << QList<Change>{SettingsFile::set("Mail/Server", "b")}
            << QByteArray("\xEF\xBB\xBF[Mail]\nServer=b\n");
    }

    void onlyTheGivenKeysChange()
    {
        QFETCH(QByteArray, before);
        QFETCH(QList<Change>, changes);
        QFETCH(QByteArray, after);
        QVERIFY(write(before));
        const Outcome changed = SettingsFile::change(path(), changes);
        QVERIFY2(changed.ok(), qPrintable(DatabaseTexts::told(changed)));
        // The whole file must match the expected bytes exactly, so any rewritten line end or
        // spacing fails the row.
        QCOMPARE(bytes(), after);
    }

    void refusedChangesLeaveTheFileAlone_data()
    {
        QTest::addColumn<QList<Change>>("changes");
        QTest::addColumn<QString>("message");
        // One bad change refuses the whole list. The valid Mail/Server change is not applied
        // either, as the byte check in the test shows.
        QTest::newRow("line break") << QList<Change>{SettingsFile::set("Mail/Server", "x"),
                                                     SettingsFile::set("Mail/Password", "a\nb")}
                                    << "The setting Mail/Password cannot hold a line break.";
        QTest::newRow("carriage return")
            << QList<Change>{SettingsFile::set("Mail/Password", "a\rb")}
            << "The setting Mail/Password cannot hold a line break.";
        // A name without a '/' has no section part and is refused as not being a setting's name.
        QTest::newRow("no section") << QList<Change>{SettingsFile::set("Password", "x")}
                                    << "\"Password\" is not a setting's name.";
    }

    void refusedChangesLeaveTheFileAlone()
    {
        QFETCH(QList<Change>, changes);
        QFETCH(QString, message);
        QVERIFY(write(kSample));
        QCOMPARE(DatabaseTexts::told(SettingsFile::change(path(), changes)), message);
        // The refusal leaves the file byte for byte as written.
        QCOMPARE(bytes(), kSample);
    }

    void unreadableFileIsNeverOverwritten()
    {
        // The file is refused as not UTF-8 text, even though its [Mail] structure could be found.
        const QByteArray garbage("[Mail]\nServer=\xFF\xFE\n");
        QVERIFY(write(garbage));
        const Outcome changed =
            SettingsFile::change(path(), {SettingsFile::set("Mail/Server", "smtp")});
        // The message names the path with native separators, so it matches what the user sees on
        // each platform.
        QCOMPARE(DatabaseTexts::told(changed),
                 QStringLiteral("The settings file %1 could not be read: it is not UTF-8 text.")
                     .arg(QDir::toNativeSeparators(path())));
        QCOMPARE(bytes(), garbage);
    }

    // A full disk or a read-only one: the save fails saying why and what to do, the file stays
    // byte for byte, and no half-written file is left beside it.
    void failedSavesLeaveTheFileAlone_data()
    {
        // full selects SmallFileSystem::fill, otherwise makeReadOnly. said is a fragment the
        // user's message must contain.
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("said");
        QTest::newRow("disk full") << true << "the disk is full. Free some space";
        QTest::newRow("read-only") << false << "its folder is on a disk that can only be read";
    }

    void failedSavesLeaveTheFileAlone()
    {
        QFETCH(bool, full);
        QFETCH(QString, said);
        const QString folder = m_dir.filePath(QStringLiteral("small"));
        SmallFileSystem disk(folder);
        // When SmallFileSystem cannot be set up on this machine, skipReason is non-empty and the
        // test is skipped, not failed.
        if (!disk.skipReason().isEmpty())
            QSKIP(qPrintable(disk.skipReason()));
        const QString settings = folder + QStringLiteral("/Frontwise.ini");
        QByteArray original = kSample;
        // Whole CRLF comment lines are added until the file reaches at least 4600 bytes, so it
        // still ends on a line end.
        while (original.size() < 4600)
            original += "; a comment line that keeps the file the size of a real one\r\n";
        {
            // The inner block closes the QFile so all bytes are on disk before the disk is filled
            // or made read-only.
            QFile file(settings);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(original), original.size());
        }
        QVERIFY(full ? disk.fill() : disk.makeReadOnly());

        const Outcome changed =
            SettingsFile::change(settings, {SettingsFile::set("Mail/Server", "smtp.example")});
        QVERIFY(!changed.ok());
        // The failure's reason holds a SettingsFileFailure. why says the save stage failed, and
        // written.reason names the cause.
        const auto failure = changed.reason().value<SettingsFileFailure>();
        QCOMPARE(failure.why, SettingsFileFailure::Why::NotWritten);
        QCOMPARE(failure.written.reason,
                 full ? SystemFiles::Reason::DiskFull : SystemFiles::Reason::ReadOnly);
        const QString told = DatabaseTexts::told(changed);
        // The message has three parts, checked in turn: which file could not be saved, the cause
        // with what to do, and that the file was left alone.
        QVERIFY2(told.startsWith(QStringLiteral("The settings file %1 could not be saved: ")
                                     .arg(QDir::toNativeSeparators(settings))),
                 qPrintable(told));
        QVERIFY2(told.contains(said), qPrintable(told));
        QVERIFY2(told.endsWith(QStringLiteral("The file was left as it was.")), qPrintable(told));
        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), original);
        // Hidden files are listed as well, so a leftover temporary or lock file starting with a
        // dot would show. Apart from the file, only "filler" may remain.
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral("filler"));
        QCOMPARE(left, QStringList{QStringLiteral("Frontwise.ini")});
    }

    // Every byte the change does not touch stays, a second byte-order mark and a link too.
    void untouchedBytesStay_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // Only the first byte-order mark is file framing; the second belongs to the first line and
        // must survive the rewrite.
        QTest::newRow("two byte-order marks")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF; desk\n[Mail]\nServer=old\n")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF; desk\n[Mail]\nServer=new\n");
        // Here the second mark sits directly before "[Mail]". The expected output shows the header
        // is still found and its key changed.
        QTest::newRow("byte-order mark before a section")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[Mail]\nServer=old\n")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[Mail]\nServer=new\n");
    }

    void untouchedBytesStay()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QVERIFY(write(before));
        const Outcome changed =
            SettingsFile::change(path(), {SettingsFile::set("Mail/Server", "new")});
        QVERIFY2(changed.ok(), qPrintable(DatabaseTexts::told(changed)));
        QCOMPARE(bytes(), after);
    }

#ifdef Q_OS_UNIX
    // The change writes through the link: path() stays a symbolic link, and the file it points to
    // gets the new value.
    void aLinkStaysALink()
    {
        const QString real = m_dir.filePath(QStringLiteral("elsewhere.ini"));
        QFile::remove(real);
        {
            QFile file(real);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Mail]\nServer=old\n");
        }
        // Makes path() a symbolic link pointing at real.
        QVERIFY(QFile::link(real, path()));
        QVERIFY(SettingsFile::change(path(), {SettingsFile::set("Mail/Server", "new")}).ok());
        QVERIFY(QFileInfo(path()).isSymLink());
        QFile file(real);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[Mail]\nServer=new\n"));
    }
#endif

    void permissionsNeverLetOthersReadAPassword_data()
    {
        QTest::addColumn<bool>("exists");
        // Permission flags travel as int because the test data columns hold plain types.
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("after");
        // before is unused when exists is false; a file the change creates must come out
        // owner-only.
        QTest::newRow("new file") << false << 0 << "Database/Server" << int(kOwnerOnly);
        const int shared = int(kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QTest::newRow("shared file without a password keeps its permissions")
            << true << shared << "Database/Server" << shared;
        // Setting a password key clears the group and other read bits of a shared file.
        QTest::newRow("shared file given a password")
            << true << shared << "Mail/Password" << int(kOwnerOnly);
        QTest::newRow("owner-only file stays so")
            << true << int(kOwnerOnly) << "Database/Server" << int(kOwnerOnly);
    }

    void permissionsNeverLetOthersReadAPassword()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows files carry no owner, group and other bits: the settings file is kept "
              "private by the access list of the user's own profile folder");
#endif
        QFETCH(bool, exists);
        QFETCH(int, before);
        QFETCH(QString, key);
        QFETCH(int, after);
        if (exists) {
            QVERIFY(write("[Database]\nServer=DESK\n"));
            // The shared bits are set before the change, so the change sees a file others can
            // read.
            QVERIFY(QFile::setPermissions(path(), Permissions(before)));
        }
        QVERIFY(SettingsFile::change(path(), {SettingsFile::set(key, QStringLiteral("pw"))}).ok());
        // ownerBits leaves the owner, group and other bits, e.g. 0644 stays
        // ReadOwner|WriteOwner|ReadGroup|ReadOther.
        QCOMPARE(ownerBits(QFile::permissions(path())), Permissions(after));
    }

    void twoProgramsSavingAtOnceKeepBothChanges()
    {
        // Two programs of the same user saving different keys at the same moment, as two
        // threads here: each round both changes are in the file afterwards.
        QVERIFY(write(kSample));
        // Counts rounds in which either key does not hold that round's number afterwards.
        int lost = 0;
        constexpr int kRounds = 40;
        for (int round = 0; round < kRounds; ++round) {
            const QString value = QString::number(round);
            // ready is a start barrier: each side increments it, then spins until both have
            // arrived, so the two change calls start at nearly the same moment.
            std::atomic_int ready = 0;
            const auto save = [&](const char* key) {
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                return SettingsFile::change(path(), {SettingsFile::set(key, value)}).ok();
            };
            bool firstSaved = false;
            // firstSaved is set by the thread and read only after join, which orders the two.
            std::thread first([&] { firstSaved = save("Mail/Address"); });
            const bool secondSaved = save("Database/Name");
            first.join();
            QVERIFY(firstSaved && secondSaved);
            const Result<IniFile> file = SettingsFile::read(path());
            QVERIFY(file);
            // A lost update shows as one key still holding an older value, or missing, while the
            // other holds this round's number.
            if (file.value().value("Mail/Address") != value ||
                file.value().value("Database/Name") != value)
                ++lost;
        }
        // A single lost change in any of the 40 rounds fails the test.
        QCOMPARE(lost, 0);
        // The lock is let go: nothing is left beside the file.
        QCOMPARE(QDir(m_dir.path()).entryList({"Frontwise.ini*"}, QDir::Files),
                 QStringList{"Frontwise.ini"});
    }
};

// Runs the tests without a GUI. The moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settings_file.moc"
