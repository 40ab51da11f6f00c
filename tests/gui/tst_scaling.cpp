#include "EveryScreen.h"
#include "OffscreenDisplay.h"
#include "app/FrontwiseApplication.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>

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
        useOneOffscreenDisplay("tst_scaling", QSize(1600, 1000));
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
        ProgramAtNewDesk program;
        QVERIFY(program.startUp());
        // The main window takes the display, as at the desk.
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
        QCOMPARE(mainWindow()->frameGeometry(),
                 QGuiApplication::primaryScreen()->availableGeometry());

        QWidget* screen = openRowScreen();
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
        const ProgramAtNewDesk program;
        QVERIFY(QTest::qWaitForWindowExposed(&program.splash()));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(
            program.splash().frameGeometry()));
    }
};

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
