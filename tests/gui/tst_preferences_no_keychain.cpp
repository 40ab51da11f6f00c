// Preferences on a computer where no keychain answers (no session bus at all): saving a
// password says so and offers to keep it in the settings file instead.

#include "PreferencesFixture.h"
#include "SecretService.h"
#include "mail/MailSender.h"

#include <QTemporaryDir>

using Answer = MessageBoxes::Answer;
using F = PreferencesFixture;

class TestPreferencesNoKeychain : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        const QString impossible = SecretService::useNoBus(m_dir.path());
        if (!impossible.isEmpty())
            QSKIP(qPrintable(impossible));
    }

    void offersToKeepThePasswordInTheFile_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("inUse"); // the password the file and the sender hold after
        QTest::newRow("kept in the file") << Answer::Yes << "new; pw 2";
        QTest::newRow("declined") << Answer::No << "old;1";
    }

    void offersToKeepThePasswordInTheFile()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, inUse);
        F fixture("; desk\n[Mail]\nServer=mail.example.org:587\nPassword=old;1\n", answer);
        QCOMPARE(fixture.program().mailSender().settings().password, QStringLiteral("old;1"));
        F::open();
        F::type("edtMailPassword", QStringLiteral("new; pw 2"));
        QVERIFY(F::save());

        const QStringList shown = F::boxes();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(QLatin1String("confirm: No system keychain answered")) &&
                     shown.first().contains(QLatin1String("the e-mail password in the settings "
                                                          "file")),
                 qPrintable(shown.first()));
        QVERIFY(!shown.first().contains(QLatin1String("pw")));

        const AppSettings saved = AppSettings::fromFile(fixture.path());
        QCOMPARE(saved.mail.password, inUse);
        QCOMPARE(saved.mail.server, QStringLiteral("mail.example.org:587"));
        QVERIFY(fixture.fileBytes().startsWith("; desk\n[Mail]\n"));
        // Only its owner may read a file with a password in it.
        QCOMPARE(QFile::permissions(fixture.path()) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(fixture.program().mailSender().settings().password, inUse);
        F::open();
        QCOMPARE(F::control<QLineEdit>("edtMailPassword")->text(), inUse);
    }
};

QTEST_MAIN(TestPreferencesNoKeychain)
#include "tst_preferences_no_keychain.moc"
