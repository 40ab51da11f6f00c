#include "FrontwiseVersion.h"
#include "GuiActions.h"
#include "PracticeFixture.h"
#include "screens/DocumentationScreen.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QtGlobal>
#include <curl/curl.h>

// Help: "About Frontwise" tells support what runs where; "Documentation" shows the user guide
// shipped beside the program, pictures included.

namespace {

QString aboutText()
{
    MessageBoxes::clearShown();
    chooseMenuEntry(MenuName::about);
    const QStringList boxes = ProgramFixture::shown(MessageBoxes::Kind::Plain);
    return boxes.size() == 1 ? boxes.first() : QStringLiteral("<%1 boxes>").arg(boxes.size());
}

// Lets the guide finish what a reader would wait for: its layout (done a part at a time in the
// background) and the scroll bars and fitting that follow from it.
void settle(QTextBrowser* guide)
{
    for (int round = 0; round < 2; ++round) {
        QApplication::processEvents();
        guide->document()->documentLayout()->blockBoundingRect(guide->document()->lastBlock());
    }
}

// The pictures of the guide as the document lays them out: by name, the width and height it
// gives each (0 where it leaves the picture's own).
QHash<QString, QSizeF> laidOutPictures(const QTextDocument* guide)
{
    QHash<QString, QSizeF> sizes;
    for (QTextBlock block = guide->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat()) {
                const QTextImageFormat image = format.toImageFormat();
                sizes.insert(image.name(), QSizeF(image.width(), image.height()));
            }
        }
    }
    return sizes;
}

// The block takes room where the guide is drawn.
bool laidOut(const QTextBlock& block)
{
    const QRectF room = block.document()->documentLayout()->blockBoundingRect(block);
    return room.height() > 0 && room.width() > 0;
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

        chooseMenuEntry(MenuName::documentation);

        QVERIFY(MessageBoxes::shown().isEmpty());
        DocumentationScreen* screen = mainWindow()->documentation();
        QCOMPARE(screen->objectName(), QStringLiteral("frmDocumentation"));
        QVERIFY(isShown(screen));
        auto* guide = screen->findChild<QTextBrowser*>(QStringLiteral("txtGuide"));
        QVERIFY(guide->toPlainText().startsWith(QStringLiteral("Frontwise user guide")));
        // One picture per screen, each read from beside the guide.
        QCOMPARE(screen->pictures().size(), 7);
        QVERIFY(screen->pictures().contains(QStringLiteral("screenshots/medical-codes.png")));
        QVERIFY(screen->pictures().contains(QStringLiteral("screenshots/preferences.png")));
        QCOMPARE(screen->missingPictures(), QStringList());
        // Markdown is rendered, not shown as written.
        QVERIFY(!guide->toPlainText().contains(QStringLiteral("![")));
        QVERIFY(!guide->toPlainText().contains(QStringLiteral("## ")));
    }

    void theGuideShowsEveryHeadingWithWhatFollowsIt()
    {
        ProgramFixture program{AppSettings()};
        QVERIFY(program.startUp());
        chooseMenuEntry(MenuName::documentation);
        auto* guide =
            mainWindow()->documentation()->findChild<QTextBrowser*>(QStringLiteral("txtGuide"));
        QFile file(guide->source().toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // Each heading of the file, with the first words of the paragraph under it.
        QList<std::pair<QString, QString>> written;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines.at(i).startsWith(QLatin1Char('#')))
                continue;
            QString first;
            for (qsizetype j = i + 1; j < lines.size() && first.isEmpty(); ++j) {
                QString line = lines.at(j).trimmed();
                if (line.startsWith(QLatin1Char('#')))
                    break;
                // Its words as shown: no emphasis, code marks or list markers; no picture.
                line.remove(QRegularExpression(QStringLiteral("[*`]|^(- |\\d+\\. )")));
                if (!line.isEmpty() && line.at(0).isLetterOrNumber())
                    first = line.section(QLatin1Char(' '), 0, 3);
            }
            written.append({lines.at(i).section(QLatin1Char(' '), 1).trimmed(), first});
        }
        QVERIFY(written.size() >= 9);
        QVERIFY(written.contains({QStringLiteral("When something goes wrong"),
                                  QStringLiteral("Frontwise says what went")}));

        // Shown, not only held: each heading and its first paragraph take room on the page,
        // as opened and after the pictures were fitted to another width.
        for (const int width : {0, 520}) {
            if (width > 0)
                guide->resize(width, guide->height());
            settle(guide);
            QTextDocument* document = guide->document();
            QStringList headings;
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                if (block.blockFormat().headingLevel() > 0 && laidOut(block))
                    headings << block.text();
            }
            for (const auto& [heading, first] : std::as_const(written)) {
                QVERIFY2(headings.contains(heading), qPrintable(heading));
                const QTextBlock paragraph = document->find(first).block();
                QVERIFY2(paragraph.isValid() && laidOut(paragraph), qPrintable(first));
            }
        }
    }

    void guidePicturesFitTheWidthOfTheScreen_data()
    {
        QTest::addColumn<int>("guideWidth"); // 0: as the screen lays it out
        QTest::newRow("as opened") << 0;
        QTest::newRow("guide made narrower") << 420;
        QTest::newRow("guide made wider") << 1400;
    }

    void guidePicturesFitTheWidthOfTheScreen()
    {
        QFETCH(int, guideWidth);
        ProgramFixture program{AppSettings()};
        QVERIFY(program.startUp());
        chooseMenuEntry(MenuName::documentation);
        DocumentationScreen* screen = mainWindow()->documentation();
        auto* guide = screen->findChild<QTextBrowser*>(QStringLiteral("txtGuide"));
        if (guideWidth > 0)
            guide->resize(guideWidth, guide->height());
        settle(guide);

        // Nothing to scroll sideways: every picture is seen whole.
        QCOMPARE(guide->horizontalScrollBar()->maximum(), 0);
        const int room = guide->viewport()->width();
        const QHash<QString, QSizeF> laidOut = laidOutPictures(guide->document());
        QCOMPARE(laidOut.size(), screen->pictures().size());
        const QDir folder = QFileInfo(guide->source().toLocalFile()).dir();
        for (auto picture = laidOut.cbegin(); picture != laidOut.cend(); ++picture) {
            const QSize own = QImageReader(folder.filePath(picture.key())).size();
            QVERIFY2(own.isValid(), qPrintable(picture.key()));
            const QSizeF shown = picture.value().width() > 0 ? picture.value() : QSizeF(own);
            // As wide as there is room for, never wider than the picture itself, and in its
            // own proportions.
            QVERIFY2(shown.width() <= room, qPrintable(picture.key()));
            QVERIFY2(shown.width() >= qMin<qreal>(own.width(), room - 60),
                     qPrintable(picture.key()));
            QVERIFY2(shown.width() <= own.width(), qPrintable(picture.key()));
            QVERIFY2(qAbs(shown.height() / shown.width() - qreal(own.height()) / own.width()) <
                         0.01,
                     qPrintable(picture.key()));
        }
    }

private:
    QTemporaryDir m_home;
    QString m_settingsFile;
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
