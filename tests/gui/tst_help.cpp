#include "PracticeFixture.h"
#include "screens/DocumentationScreen.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QtGlobal>
#include <curl/curl.h>

// Help: "About Frontwise" tells support what runs where; "Documentation" shows the user guide
// shipped beside the program, pictures included.

namespace {

void trigger(const char* entry)
{
    mainWindow()->findChild<QAction*>(QLatin1String(entry))->trigger();
}

QString aboutText()
{
    MessageBoxes::clearShown();
    trigger("AboutFrontwise1");
    const QStringList boxes = ProgramFixture::shown(MessageBoxes::Kind::Plain);
    return boxes.size() == 1 ? boxes.first() : QStringLiteral("<%1 boxes>").arg(boxes.size());
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_settingsFile = m_home.filePath(QStringLiteral("desk.ini"));
        qputenv("FRONTWISE_SETTINGS", QFile::encodeName(m_settingsFile));
    }

    void aboutTellsVersionsDatabaseAndSettingsFile_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::newRow("practice file open") << true;
        QTest::newRow("started without the database") << false;
    }

    void aboutTellsVersionsDatabaseAndSettingsFile()
    {
        QFETCH(bool, withDatabase);
        FixtureDatabase db;
        QVERIFY(db.create(FixtureDatabase::standardSchema(), {}));
        ProgramFixture program(db.settings(),
                               withDatabase ? MessageBoxes::Answer::Yes : MessageBoxes::Answer::No);
        QVERIFY(program.startUp());

        const QStringList lines = aboutText().split(QLatin1Char('\n'));

        QCOMPARE(lines.first(), QStringLiteral("Frontwise " FRONTWISE_VERSION));
        QVERIFY(QStringLiteral(FRONTWISE_VERSION).contains(QLatin1Char('.')));
        QVERIFY(lines.contains(
            QStringLiteral("Qt %1, libcurl %2")
                .arg(QString::fromLatin1(qVersion()),
                     QString::fromLatin1(curl_version_info(CURLVERSION_NOW)->version))));
        const QString database =
            withDatabase ? QStringLiteral("Database: the practice database file %1")
                               .arg(QDir::toNativeSeparators(db.settings().database.sqliteFile))
                         : QStringLiteral("Database: none (started without the practice database)");
        QVERIFY2(lines.contains(database), qPrintable(lines.join(QLatin1Char('|'))));
        QVERIFY(lines.contains(QStringLiteral("Settings file: ") +
                               QDir::toNativeSeparators(m_settingsFile)));
    }

    void documentationShowsTheGuideWithItsPictures()
    {
        ProgramFixture program{AppSettings()};
        QVERIFY(program.startUp());
        MessageBoxes::clearShown();

        trigger("Documentation1");

        QVERIFY(MessageBoxes::shown().isEmpty());
        DocumentationScreen* screen = mainWindow()->documentation();
        QCOMPARE(screen->objectName(), QStringLiteral("frmDocumentation"));
        QVERIFY(isShown(screen));
        auto* guide = screen->findChild<QTextBrowser*>(QStringLiteral("txtGuide"));
        QVERIFY(guide->toPlainText().startsWith(QStringLiteral("Frontwise user guide")));
        // One picture per screen, each read from beside the guide.
        QCOMPARE(screen->pictures().size(), 6);
        QVERIFY(screen->pictures().contains(QStringLiteral("screenshots/medical-codes.png")));
        QCOMPARE(screen->missingPictures(), QStringList());
        // Markdown is rendered, not shown as written.
        QVERIFY(!guide->toPlainText().contains(QStringLiteral("![")));
        QVERIFY(!guide->toPlainText().contains(QStringLiteral("## ")));
    }

private:
    QTemporaryDir m_home;
    QString m_settingsFile;
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
