// What a screen reader and the keyboard meet on every screen: every box, list and choice says
// what it is, and when a screen closes the keyboard goes back to the screen beneath it.

#include "EveryScreen.h"
#include "PracticeFixture.h"
#include "screens/ComposeEmailScreen.h"
#include "screens/IcdCodeScreen.h"
#include "screens/StoreDirectoryScreen.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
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

void trigger(const char* entry)
{
    mainWindow()->findChild<QAction*>(QLatin1String(entry))->trigger();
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
        }
        QVERIFY(inputs > 0);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    }

    void theKeyboardGoesBackToTheScreenBeneath()
    {
        trigger("Lookup2");
        QCOMPARE(focusedScreen(), QStringLiteral("frmStores"));
        trigger("MedicalAidLookup2");
        trigger("Email2");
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
