#include "EveryScreen.h"
#include "app/FrontwiseApplication.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QTemporaryDir>

// A 1600 x 1000 display scaled to twice the usual size, which leaves the program 800 x 500:
// every button of every screen is within reach there, none cut off by its screen's window or
// by the main window.

namespace {

QString describe(const QWidget* widget)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        name += QStringLiteral(" \"%1\"").arg(button->text());
    return name;
}

// The part of `widget` that is seen: its rectangle cut by the area of every widget it sits in,
// up to its window, in the window's coordinates. A window of the main window's area shows its
// screen inside its frame only.
QRect seenPart(const QWidget* widget)
{
    QRect seen = widget->rect();
    for (const QWidget* at = widget; !at->isWindow(); at = at->parentWidget()) {
        const QWidget* parent = at->parentWidget();
        const QRect room =
            qobject_cast<const QMdiSubWindow*>(parent) ? parent->contentsRect() : parent->rect();
        seen = seen.translated(at->pos()).intersected(room);
    }
    return seen;
}

} // namespace

class TestScaling : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        // One offscreen display of 1600 x 1000 at 96 dpi, scaled by two.
        // Named by a relative path: the colon after a Windows drive letter would end the
        // platform's option.
        static QTemporaryDir folder(QDir::current().filePath(QStringLiteral("tst_scaling-XXXXXX")));
        const QString path =
            QDir::current().relativeFilePath(folder.filePath(QStringLiteral("display.json")));
        QFile display(path);
        if (!display.open(QIODevice::WriteOnly) ||
            display.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1600,
                              "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96}]})") < 0)
            qFatal("cannot write the display's description");
        display.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
        qputenv("QT_SCALE_FACTOR", "2");
    }

private slots:
    void initTestCase()
    {
        // The program's own font, whose size decides what fits.
        QApplication::setFont(FrontwiseApplication::deskFont());
        const QScreen* display = QGuiApplication::primaryScreen();
        QVERIFY(display);
        QCOMPARE(display->geometry().size() * display->devicePixelRatio(), QSize(1600, 1000));
        QCOMPARE(display->devicePixelRatio(), 2.0);
    }

    void deskFontIsSansSerif()
    {
        const QFont desk = FrontwiseApplication::deskFont();
        QCOMPARE(desk.styleHint(), QFont::SansSerif);
        if (QFontDatabase::hasFamily(desk.family()))
            return; // the face itself is there and is a sans-serif one
        // Where it is missing, the face chosen instead is the one a sans-serif request gets.
        QFont sans;
        sans.setStyleHint(QFont::SansSerif);
        sans.setFamily(QStringLiteral("frontwise-no-such-face"));
        QCOMPARE(QFontInfo(desk).family(), QFontInfo(sans).family());
    }

    void everyButtonIsWithinReach_data()
    {
        everyScreenColumns();
        addEveryScreen();
    }

    void everyButtonIsWithinReach()
    {
        QFETCH(QString, form);
        QFETCH(QString, entry);
        QFETCH(int, page);
        const QTemporaryDir home;
        ProgramFixture program(AppSettings(), MessageBoxes::Answer::Yes,
                               home.filePath(QStringLiteral("Frontwise.ini")));
        QVERIFY(program.startUp());
        // The main window takes the display, as at the desk.
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
        QCOMPARE(mainWindow()->frameGeometry(),
                 QGuiApplication::primaryScreen()->availableGeometry());

        QWidget* screen = openScreen(form, entry, page);
        QVERIFY(screen);
        QMdiSubWindow* window = mainWindow()->hostOf(screen);
        const QRect area = mainWindow()->mdiArea()->viewport()->rect();
        QVERIFY2(area.contains(window->geometry()),
                 qPrintable(QStringLiteral("window at (%1, %2) %3 x %4 in an area of %5 x %6")
                                .arg(window->x())
                                .arg(window->y())
                                .arg(window->width())
                                .arg(window->height())
                                .arg(area.width())
                                .arg(area.height())));

        const QList<QAbstractButton*> buttons = shownButtons(screen);
        QVERIFY(!buttons.isEmpty());
        QStringList cut;
        for (const QAbstractButton* button : buttons) {
            if (seenPart(button).size() != button->size())
                cut << describe(button);
        }
        QVERIFY2(cut.isEmpty(),
                 qPrintable(QStringLiteral("cut off: ") + cut.join(QLatin1String(", "))));
    }

    void theSplashFitsTheDisplay()
    {
        const QTemporaryDir home;
        const ProgramFixture program(AppSettings(), MessageBoxes::Answer::Yes,
                                     home.filePath(QStringLiteral("Frontwise.ini")));
        QVERIFY(QTest::qWaitForWindowExposed(&program.splash()));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(
            program.splash().frameGeometry()));
    }
};

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
