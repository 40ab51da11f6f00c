// What a screen reader and the keyboard meet on every screen: every box, list and choice says
// what it is, and when a screen closes the keyboard goes back to the screen beneath it.

#include "EveryScreen.h"
#include "MenuNames.h"
#include "PracticeFixture.h"
#include "screens/ComposeEmailScreen.h"
#include "screens/IcdCodeScreen.h"
#include "screens/StoreDirectoryScreen.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <memory>

namespace {

const QStringList kRows = {
    QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName) VALUES "
                   "('K1', 'Discovery')"),
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', 'Myopia')"),
    QStringLiteral("INSERT INTO Stores (StoreName, BuyingGroup) VALUES ('Menlyn', 'GW')"),
};

// The widgets a person types into, reads or chooses from: boxes, lists, choices. Parts that
// Qt builds inside another (a spin box's edit, a choice's list) speak for that one instead.
bool isInput(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

bool insideAnotherInput(const QWidget* widget, const QWidget* screen)
{
    for (const QWidget* parent = widget->parentWidget(); parent && parent != screen;
         parent = parent->parentWidget()) {
        if (isInput(parent))
            return true;
    }
    return false;
}

// What a screen reader says the widget is.
QString spokenName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
}

// The screen whose child window holds the keyboard focus, or "(none)".
QString focusedScreen()
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    const auto windows = mainWindow()->mdiArea()->subWindowList();
    for (const QMdiSubWindow* window : windows) {
        if (window->isAncestorOf(focus))
            return window->widget()->objectName();
    }
    return mainWindow()->isAncestorOf(focus) || focus == mainWindow()
               ? QStringLiteral("(main window)")
               : QStringLiteral("(elsewhere)");
}

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_practice = std::make_unique<Practice>();
        QVERIFY(m_practice->openActive(kRows));
    }

    void cleanup() { m_practice.reset(); }

    void everyBoxListAndChoiceIsNamed_data()
    {
        everyScreenColumns();
        addEveryScreen();
    }

    void everyBoxListAndChoiceIsNamed()
    {
        QFETCH(QString, form);
        QFETCH(QString, entry);
        QFETCH(int, page);
        QWidget* screen = openScreen(form, entry, page);
        QVERIFY(screen);

        QStringList unnamed;
        int inputs = 0;
        const auto widgets = screen->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            if (!isInput(widget) || !widget->isVisible() || insideAnotherInput(widget, screen))
                continue;
            ++inputs;
            const QString name = spokenName(widget);
            // Its own object name is no word of the desk's.
            if (name.isEmpty() || name == widget->objectName())
                unnamed << widget->objectName();
            // A choice is named by its label, not by the value it shows.
            const auto* choice = qobject_cast<const QComboBox*>(widget);
            if (choice && !choice->currentText().isEmpty() && name == choice->currentText())
                unnamed << widget->objectName() + QStringLiteral(" (named by its value)");
        }
        QVERIFY(inputs > 0);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    }

    // A button says what it does: no "...", and a find box's clear button says it clears.
    void everyButtonSaysWhatItDoes_data()
    {
        everyScreenColumns();
        addEveryScreen();
    }

    void everyButtonSaysWhatItDoes()
    {
        QFETCH(QString, form);
        QFETCH(QString, entry);
        QFETCH(int, page);
        QWidget* screen = openScreen(form, entry, page);
        QVERIFY(screen);
        // A clear button shows once there is something to clear.
        const auto boxes = screen->findChildren<QLineEdit*>();
        for (QLineEdit* box : boxes) {
            if (box->isClearButtonEnabled() && box->isVisible() && box->isEnabled())
                QTest::keyClicks(box, QStringLiteral("a"));
        }

        QStringList unnamed;
        for (QAbstractButton* button : shownButtons(screen)) {
            const QString name = spokenName(button);
            const bool inFindBox = qobject_cast<QLineEdit*>(button->parentWidget());
            if (inFindBox ? name != QLatin1String("Clear the search")
                          : !name.contains(QRegularExpression(QStringLiteral("\\w{2}"))))
                unnamed << QStringLiteral("%1 \"%2\"").arg(button->objectName(), name);
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    }

    // The desk tells its windows apart by their titles.
    void everyScreensTitleIsItsOwn()
    {
        QHash<QString, QString> titles; // title -> screen
        QStringList twice;
        for (const auto& [form, entry] :
             QList<std::pair<QString, QString>>{{"frmMedicalAid", MenuName::medicalAidLookup},
                                                {"frmMedicalAidView", ""},
                                                {"frmMedicalCodes", MenuName::medicalCodes},
                                                {"frmStores", MenuName::stores},
                                                {"frmSendEmail", MenuName::sendEmail},
                                                {"frmPreferences", MenuName::emailPreferences},
                                                {"frmDocumentation", MenuName::documentation}}) {
            QWidget* screen = openScreen(form, entry, -1);
            QVERIFY2(screen, qPrintable(form));
            const QString title = mainWindow()->hostOf(screen)->windowTitle();
            if (titles.contains(title))
                twice << QStringLiteral("%1 and %2: \"%3\"").arg(titles.value(title), form, title);
            titles.insert(title, form);
        }
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QLatin1String("; "))));
    }

    // How many lines a list shows, or that none match, is said where the desk is typing: the
    // find box's description, as the line under the list says it.
    void theCountIsHeardInTheFindBox_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        QTest::newRow("medical aids, all") << MenuName::medicalAidLookup << "lblAidCount"
                                           << ""
                                           << "1 medical aid";
        QTest::newRow("medical aids, none match") << MenuName::medicalAidLookup << "lblAidCount"
                                                  << "zz"
                                                  << "No medical aids match \u201czz\u201d.";
        QTest::newRow("stores, found") << MenuName::stores << "lblStoreCount"
                                       << "men"
                                       << "1 store";
        QTest::newRow("stores, none match") << MenuName::stores << "lblStoreCount"
                                            << "zz"
                                            << "No stores match \u201czz\u201d.";
    }

    void theCountIsHeardInTheFindBox()
    {
        QFETCH(QString, entry);
        QFETCH(QString, count);
        QFETCH(QString, typed);
        QFETCH(QString, said);
        mainWindow()->findChild<QAction*>(entry)->trigger();
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box);

        QTest::keyClicks(box, typed);

        const auto* label = mainWindow()->findChild<QLabel*>(count);
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), said);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Description), said);
    }

    void theKeyboardGoesBackToTheScreenBeneath()
    {
        chooseMenuEntry(MenuName::stores);
        QCOMPARE(focusedScreen(), QStringLiteral("frmStores"));
        chooseMenuEntry(MenuName::medicalCodes);
        chooseMenuEntry(MenuName::sendEmail);
        QCOMPARE(focusedScreen(), QStringLiteral("frmSendEmail"));

        // Closed from its title bar: the code browser, opened before it, is beneath.
        mainWindow()->hostOf(mainWindow()->composeEmail())->close();
        QTRY_COMPARE(focusedScreen(), QStringLiteral("frmMedicalCodes"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtFindCode"));
        QCOMPARE(mainWindow()->mdiArea()->activeSubWindow(),
                 mainWindow()->hostOf(mainWindow()->icdCodes()));

        // Closed with its own Close button, from the keyboard.
        QWidget* close = mainWindow()->icdCodes()->findChild<QWidget*>(QStringLiteral("btnClose"));
        close->setFocus();
        QTest::keyClick(close, Qt::Key_Space);
        QTRY_COMPARE(focusedScreen(), QStringLiteral("frmStores"));

        // The last one closed: the main window keeps the keyboard, for the menu.
        mainWindow()->hostOf(mainWindow()->storeDirectory())->close();
        QTRY_COMPARE(focusedScreen(), QStringLiteral("(main window)"));
    }

private:
    std::unique_ptr<Practice> m_practice;
};

QTEST_MAIN(TestScreenReader)
#include "tst_screen_reader.moc"
