/*
 * Checks with QtTest how every screen is laid out. Each screen must open at the size it was drawn
 * for. When its host window grows, the named content widgets must take the extra room while every
 * shown button keeps its size and stays on the screen. The main window's MDI area must grow with
 * the main window. Values too long for their line edit, label or list line must show whole in a
 * tooltip. The tooltip tests fill the practice with tooltipRows, open the screen and send a
 * synthetic help event through hover, and init clears any tooltip before each slot.
 */
#include "EveryScreen.h"
#include "MenuNames.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QToolTip>

// Every screen laid out: it opens at the size it was drawn for, what it shows takes the room
// when it is made larger while its buttons keep their size, and a value cut short by its box
// or line is shown whole in a tooltip.

namespace {

// Every resize in these tests adds this much, 160 px wide and 120 high. The grown check needs at
// least a quarter of each, that is 40 px wider and 30 px higher.
const QSize kGrowth(160, 120);

// Where `widget` is on `screen`.
QRect placeOn(const QWidget* widget, const QWidget* screen)
{
    // Mapping the top-left corner gives the widget's origin in the screen's own coordinates. A
    // button nested deep in layouts can then be tested against screen->rect() in one frame.
    return QRect(widget->mapTo(screen, QPoint(0, 0)), widget->size());
}

// Names a widget in failure messages. It uses the object name, or the class name when the widget
// has none, so an unnamed button is still identifiable.
QString describe(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// The tooltip test measures each of these with the control's font metrics and fails unless it is
// wider in pixels than the control. A wider control or smaller font shows up as a failure rather
// than a silent pass.
const QString kLongName = QStringLiteral(
    "Government Employees and Public Servants Medical Scheme of the Northern Provinces");
const QString kLongAdministrator = QStringLiteral(
    "Associated Administrators of Medical Schemes and Health Insurance (Proprietary) Limited");
const QString kLongAddress = QStringLiteral(
    "Block C, Second Floor, Corporate Park North, Corner of Old Pretoria and Harry Galaun Roads");
const QString kLongTitle = QStringLiteral(
    "Myopia, both eyes, progressive, with degenerative changes of the posterior segment and "
    "the choroid");
const QString kLongStore = QStringLiteral(
    "Glasswell Optometrists at the Menlyn Maine Central Square Shopping Centre, Upper Level");

// SQL handed to Practice::open. Two tables get a long value beside a short one, and shortRow in
// the tooltip data points at the short line, which fits and must show no tooltip.
QStringList tooltipRows()
{
    // QString::arg with several strings fills %1, %2 and %3 in a single pass, so a % inside one
    // value is never taken as a later placeholder.
    return {
        QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName, Administrator, "
                       "MedicalAidPhysicalAddress1) VALUES ('K1', %1, %2, %3), "
                       "('K2', 'Bonitas', 'Medscheme', 'Cape Town')")
            .arg(quoted(kLongName), quoted(kLongAdministrator), quoted(kLongAddress)),
        QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', %1), ('H52.2', 'Astigmatism')")
            .arg(quoted(kLongTitle)),
        QStringLiteral("INSERT INTO Stores (StoreName, BuyingGroup) VALUES (%1, 'GW'), "
                       "('Menlyn', 'GW')")
            .arg(quoted(kLongStore)),
    };
}

// Asks `target` for its tooltip at `pos`, as hovering there does.
void hover(QWidget* target, const QPoint& pos)
{
    // The event carries both the local point and its global position. sendEvent delivers it at
    // once, but the tooltip may appear later, so callers wait with QTRY_VERIFY.
    QHelpEvent help(QEvent::ToolTip, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &help);
}

// A point on the line of `row` (column `column`) that the view shows.
QPoint onLine(const QAbstractItemView* view, int row, int column)
{
    // The cell's rectangle is in viewport coordinates, which is why hover sends to the viewport
    // rather than the view.
    const QRect line = view->visualRect(view->model()->index(row, column));
    // Goes 10 px into the cell, or half its width when it is narrower, for example 7 px into a 14
    // px cell. Staying near the left edge keeps the point over the text even when a long cell runs
    // past the viewport.
    return QPoint(line.left() + qMin(10, line.width() / 2), line.center().y());
}

} // namespace

// Each slot builds its own program fixture. The only thing shared between slots is the tooltip
// state, which init clears.
class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    // A tooltip left from the previous slot would satisfy the next isVisible check. Hiding it and
    // waiting until it is gone makes each tooltip assertion see only its own hover.
    void init()
    {
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // The values before the drawn size fill the columns everyScreenColumns adds. grow lists
    // widgets that must gain room both ways, and widen those that must gain it only sideways.
    void screensOpenAtTheirSizeAndContentsGrowWithThem_data()
    {
        everyScreenColumns();
        QTest::addColumn<QSize>("drawn");
        // Take the extra room both ways, and sideways only.
        QTest::addColumn<QStringList>("grow");
        QTest::addColumn<QStringList>("widen");

        // These screens appear in several rows, so their drawn sizes are named once and reused.
        const QSize list(320, 393), detail(667, 442), preferences(520, 400);
        QTest::newRow("medical aid list")
            << "frmMedicalAid" << MenuName::medicalAidLookup << -1 << list
            << QStringList{"lbMedicalAid"} << QStringList{"edtFindAid"};
        QTest::newRow("medical aid detail, scheme details")
            << "frmMedicalAidView"
            << "" << 0 << detail << QStringList{"PageControl1"}
            << QStringList{"lblHeading", "edtAdministrator", "edtPeriod", "edtContracted"};
        QTest::newRow("medical aid detail, contact details")
            << "frmMedicalAidView"
            << "" << 1 << detail << QStringList{"PageControl1"}
            << QStringList{"edtPA1",           "edtPA6",          "edtPO1",   "edtPO6",
                           "edtContactPerson", "edtEmailAddress", "edtPhone", "edtFax"};
        QTest::newRow("medical aid detail, claims switch")
            << "frmMedicalAidView"
            << "" << 2 << detail << QStringList{"PageControl1"} << QStringList{"edtEDICode"};
        // An empty list is still streamed so the row supplies every column the test fetches.
        QTest::newRow("medical aid detail, comments")
            << "frmMedicalAidView"
            << "" << 3 << detail << QStringList{"PageControl1", "redComments"} << QStringList{};
        QTest::newRow("medical codes")
            << "frmMedicalCodes" << MenuName::medicalCodes << -1 << QSize(781, 451)
            << QStringList{"tvCodes", "redText"} << QStringList{"lblHeading", "edtFindCode"};
        QTest::newRow("stores") << "frmStores" << MenuName::stores << -1 << QSize(627, 413)
                                << QStringList{"lbStores", "PageControl1", "redStore"}
                                << QStringList{"cmbLookup", "edtFindStore"};
        QTest::newRow("send email")
            << "frmSendEmail" << MenuName::sendEmail << -1 << QSize(627, 445)
            << QStringList{"redText"} << QStringList{"edtTo", "edtSubject"};
        QTest::newRow("preferences, email")
            << "frmPreferences" << MenuName::emailPreferences << 0 << preferences
            << QStringList{"tabPages"}
            << QStringList{"edtMailServer", "edtMailAddress", "edtMailPassword", "edtMailCaFile"};
        QTest::newRow("preferences, practice database")
            << "frmPreferences" << MenuName::emailPreferences << 1 << preferences
            << QStringList{"tabPages"}
            << QStringList{"edtDbServer", "edtDbName", "edtDbUser", "edtDbPassword"};
        QTest::newRow("documentation")
            << "frmDocumentation" << MenuName::documentation << -1 << QSize(860, 600)
            << QStringList{"txtGuide"} << QStringList{};
    }

    void screensOpenAtTheirSizeAndContentsGrowWithThem()
    {
        QFETCH(QSize, drawn);
        QFETCH(QStringList, grow);
        QFETCH(QStringList, widen);
        ProgramAtNewDesk program;
        QVERIFY(program.startUp());
        QWidget* screen = openRowScreen();
        QVERIFY(screen);
        QMdiSubWindow* window = mainWindow()->hostOf(screen);

        // The size it was drawn for, or as much of it as the main window has room for.
        const QSize room =
            mainWindow()->mdiArea()->viewport()->size().shrunkBy(window->contentsMargins());
        // The expected size is the drawn size clipped to the viewport less the subwindow's frame
        // margins, then raised to minimumSizeHint. For example, 860x600 in 800x560 of room expects
        // 800x560, unless the hint is larger in one direction.
        QCOMPARE(screen->size(), drawn.boundedTo(room).expandedTo(screen->minimumSizeHint()));

        // Sizes are taken before the resize. The visibility check rejects widgets on a hidden tab,
        // whose size would prove nothing.
        QHash<QString, QSize> before;
        for (const QString& name : grow + widen) {
            const QWidget* widget = screen->findChild<QWidget*>(name);
            QVERIFY2(widget && widget->isVisible(), qPrintable(name));
            before.insert(name, widget->size());
        }
        QHash<QAbstractButton*, QSize> buttons;
        for (QAbstractButton* button : shownButtons(screen))
            buttons.insert(button, button->size());
        // A screen with no shown buttons would pass the button checks vacuously, so at least one
        // is required.
        QVERIFY(!buttons.isEmpty());

        window->resize(window->size() + kGrowth);
        // Layouts settle after the resize, so this waits until the screen fills the subwindow's
        // new contents rect before measuring.
        QTRY_COMPARE(screen->size(), window->contentsRect().size());

        // At least a quarter of what the window grew by: two side by side share it.
        const auto grown = [&](const QString& name, Qt::Orientations ways) {
            const QSize now = screen->findChild<QWidget*>(name)->size();
            const QSize was = before.value(name);
            QStringList faults;
            if ((ways & Qt::Horizontal) && now.width() < was.width() + kGrowth.width() / 4)
                faults << QStringLiteral("%1 %2 wide, was %3")
                              .arg(name)
                              .arg(now.width())
                              .arg(was.width());
            if ((ways & Qt::Vertical) && now.height() < was.height() + kGrowth.height() / 4)
                faults << QStringLiteral("%1 %2 high, was %3")
                              .arg(name)
                              .arg(now.height())
                              .arg(was.height());
            return faults;
        };
        QStringList faults;
        for (const QString& name : grow)
            faults << grown(name, Qt::Horizontal | Qt::Vertical);
        for (const QString& name : widen)
            faults << grown(name, Qt::Horizontal);
        // Each button must keep exactly its old size. It must also still lie wholly inside the
        // screen, so a button that keeps its size but slides past the edge fails.
        for (auto button = buttons.cbegin(); button != buttons.cend(); ++button) {
            if (button.key()->size() != button.value())
                faults << describe(button.key()) +
                              QStringLiteral(" changed size from %1x%2 to %3x%4")
                                  .arg(button.value().width())
                                  .arg(button.value().height())
                                  .arg(button.key()->width())
                                  .arg(button.key()->height());
            if (!screen->rect().contains(placeOn(button.key(), screen)))
                faults << describe(button.key()) + QStringLiteral(" is off the screen");
        }
        // All faults from the grow, widen and button checks are reported together, joined by "; ".
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    }

    void theMainWindowsAreaGrowsWithIt()
    {
        ProgramFixture program{AppSettings()};
        QVERIFY(program.startUp());
        // showNormal comes first so a maximised window takes the resize. QTRY waits until 669x444
        // is actually applied before the baseline is read.
        mainWindow()->showNormal();
        mainWindow()->resize(669, 444);
        QTRY_COMPARE(mainWindow()->size(), QSize(669, 444));
        const QSize before = mainWindow()->mdiArea()->size();

        mainWindow()->resize(QSize(669, 444) + kGrowth);

        // The MDI area must grow by exactly kGrowth, so no other part of the main window may take
        // any of the added room.
        QTRY_COMPARE(mainWindow()->mdiArea()->size(), before + kGrowth);
    }

    // The values before control fill everyScreenColumns' columns. The remaining columns give where
    // the long value appears and which line must stay without a tooltip.
    void longValuesShowInFullInATooltip_data()
    {
        everyScreenColumns();
        QTest::addColumn<QString>("control");
        // The line of a list, or -1 for the control itself.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        // A line short enough to show whole, which has no tooltip; -1: none such.
        QTest::addColumn<int>("shortRow");

        QTest::newRow("medical aid list line") << "frmMedicalAid" << MenuName::medicalAidLookup
                                               << -1 << "lbMedicalAid" << 0 << 0 << kLongName << 1;
        QTest::newRow("medical aid heading")
            << "frmMedicalAidView"
            << "" << 0 << "lblHeading" << -1 << 0 << kLongName << -1;
        QTest::newRow("administrator")
            << "frmMedicalAidView"
            << "" << 0 << "edtAdministrator" << -1 << 0 << kLongAdministrator << -1;
        QTest::newRow("physical address") << "frmMedicalAidView"
                                          << "" << 1 << "edtPA1" << -1 << 0 << kLongAddress << -1;
        QTest::newRow("code title") << "frmMedicalCodes" << MenuName::medicalCodes << -1
                                    << "tvCodes" << 0 << 1 << kLongTitle << -1;
        QTest::newRow("store line")
            << "frmStores" << MenuName::stores << -1 << "lbStores" << 0 << 0 << kLongStore << 1;
    }

    void longValuesShowInFullInATooltip()
    {
        QFETCH(QString, control);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(int, shortRow);
        Practice practice;
        QVERIFY(practice.open(tooltipRows()));
        QWidget* screen = openRowScreen();
        QVERIFY(screen);
        // Only the stores screen has this combo, and the if skips the step on every other screen.
        if (auto* groups = screen->findChild<QComboBox*>(QStringLiteral("cmbLookup")))
            groups->setCurrentIndex(1); // the first buying group, after all groups
        auto* widget = screen->findChild<QWidget*>(control);
        QVERIFY(widget);

        // Row -1 means the control itself, a line edit or a label, shows the value.
        if (row < 0) {
            // The value is there, and cut short.
            const auto* box = qobject_cast<QLineEdit*>(widget);
            const auto* label = qobject_cast<QLabel*>(widget);
            QCOMPARE(box ? box->text() : label->text(), value);
            // The value must overflow its control in pixels, so the tooltip is the only place it
            // is read whole.
            QVERIFY2(widget->fontMetrics().horizontalAdvance(value) > widget->width(),
                     qPrintable(QStringLiteral("%1 px of text in %2 px")
                                    .arg(widget->fontMetrics().horizontalAdvance(value))
                                    .arg(widget->width())));
            hover(widget, widget->rect().center());
        } else {
            auto* view = qobject_cast<QAbstractItemView*>(widget);
            QVERIFY(view);
            QCOMPARE(view->model()->index(row, column).data().toString(), value);
            // For a list line the room is the viewport width less the cell's left edge. For
            // example, a 300 px viewport with the cell at 4 leaves 296 px, and the value must need
            // more.
            QVERIFY(view->fontMetrics().horizontalAdvance(value) >
                    view->viewport()->width() -
                        view->visualRect(view->model()->index(row, column)).left());
            hover(view->viewport(), onLine(view, row, column));
        }
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), value);

        // With the long line's tooltip showing, hovering a line that fits must make it disappear,
        // rather than keep or repeat the old text.
        if (shortRow >= 0) {
            auto* view = qobject_cast<QAbstractItemView*>(widget);
            hover(view->viewport(), onLine(view, shortRow, column));
            QTRY_VERIFY(!QToolTip::isVisible());
        }
    }

    // Checks that the tooltip follows what the user typed, not the value loaded from the database.
    void aBoxTypedIntoShowsWhatItHoldsNow()
    {
        Practice practice;
        QVERIFY(practice.open(tooltipRows()));
        QWidget* screen = openScreen(QStringLiteral("frmMedicalAidView"), QString(), 1);
        QVERIFY(screen);
        auto* box = screen->findChild<QLineEdit*>(QStringLiteral("edtPA1"));
        QVERIFY(box);
        box->setFocus();
        // Selecting all first makes the typing replace the stored address, so the box then holds
        // exactly kLongName.
        box->selectAll();
        QTest::keyClicks(box, kLongName);

        hover(box, box->rect().center());

        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), kLongName);
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
