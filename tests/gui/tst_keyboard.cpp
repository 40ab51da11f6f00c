#include "PracticeFixture.h"
#include "screens/MedicalAidDetailScreen.h"
#include "screens/PreferencesScreen.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <memory>

// The keyboard on every screen: where the focus is when a screen opens, and Tab and Shift+Tab
// through it, pressed as the user presses them.

namespace {

// The widget with the focus by its object name; a tab widget's bar answers for the tab widget.
QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    if (qobject_cast<QTabBar*>(focus) && qobject_cast<QTabWidget*>(focus->parentWidget()))
        return focus->parentWidget()->objectName();
    return focus->objectName();
}

// Presses Tab (or Shift+Tab) until the focus is back where it started, at most 40 times: the
// widgets passed on the way, the first included. A cycle that never comes back ends in "...".
QStringList tabCycle(Qt::KeyboardModifiers modifiers)
{
    QStringList names;
    QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < 40; ++i) {
        names << focusName();
        if (!QApplication::focusWidget())
            return names;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        if (QApplication::focusWidget() == start)
            return names;
    }
    return names << QStringLiteral("...");
}

QStringList boxes(const QString& prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << prefix + QString::number(i);
    return names;
}

const QStringList kRows = {
    QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName) VALUES "
                   "('K1', 'Discovery'), ('K2', 'Bonitas'), ('K3', 'Discovery')"),
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', 'Myopia')"),
    QStringLiteral("INSERT INTO Stores (StoreName, BuyingGroup) VALUES ('Menlyn', 'GW')"),
};

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_practice = std::make_unique<Practice>();
        QVERIFY(m_practice->openActive(kRows));
    }

    void cleanup() { m_practice.reset(); }

    void eachScreenOpensAtTheStartOfOneTabCycle_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("tab"); // of the medical aid detail screen, or of Preferences
        QTest::addColumn<QStringList>("cycle");
        QTest::newRow("medical aid list")
            << "MedicalAidLookup1" << -1
            << QStringList{"edtFindAid", "lbMedicalAid", "btnClose", "btnView"};
        QTest::newRow("medical codes")
            << "MedicalAidLookup2" << -1
            << QStringList{"edtFindCode", "tvCodes", "redText", "btnClose"};
        QTest::newRow("stores") << "Lookup2" << -1
                                << QStringList{"edtFindStore", "lbStores", "cmbLookup",
                                               "PageControl1", "redStore", "btnClose"};
        // The body before Send: the space typed after the subject must not press it.
        QTest::newRow("send email")
            << "Email2" << -1 << QStringList{"edtTo", "edtSubject", "redText", "btnSend"};
        QTest::newRow("documentation")
            << "Documentation1" << -1 << QStringList{"txtGuide", "btnClose"};
        const QStringList buttons = {"btnClose", "btnSave"};
        QTest::newRow("medical aid, scheme details")
            << "" << 0
            << QStringList{"PageControl1", "edtAdministrator", "edtPeriod", "edtContracted"} +
                   buttons;
        QTest::newRow("medical aid, contact details")
            << "" << 1
            << QStringList{"PageControl1"} + boxes("edtPA", 6) + boxes("edtPO", 6) +
                   QStringList{"edtContactPerson", "edtEmailAddress", "edtFax", "edtPhone"} +
                   buttons;
        QTest::newRow("medical aid, claims switch")
            << "" << 2 << QStringList{"PageControl1", "edtEDICode"} + buttons;
        QTest::newRow("medical aid, comments")
            << "" << 3 << QStringList{"PageControl1", "redComments"} + buttons;
        // Preferences opens on the first box of its page; the tabs close the cycle.
        const QStringList saveCancel = {"btnSave", "btnCancel", "tabPages"};
        QTest::newRow("preferences, email")
            << "EmailPreferences1" << 0
            << QStringList{"edtMailServer",   "spnMailPort",   "cmbMailSecurity", "edtMailAddress",
                           "edtMailPassword", "edtMailCaFile", "btnMailCaFile",   "btnTestMail"} +
                   saveCancel;
        QTest::newRow("preferences, practice database")
            << "EmailPreferences1" << 1
            << QStringList{"edtDbServer",       "spnDbPort",     "edtDbName",
                           "edtDbUser",         "edtDbPassword", "cmbDbDriver",
                           "spnDbLoginTimeout", "cmbDbEncrypt",  "chkDbTrustServerCertificate",
                           "btnTestConnection"} +
                   saveCancel;
    }

    void eachScreenOpensAtTheStartOfOneTabCycle()
    {
        QFETCH(QString, entry);
        QFETCH(int, tab);
        QFETCH(QStringList, cycle);
        if (entry.isEmpty()) {
            // Opened from the list, as the user opens it.
            mainWindow()->findChild<QAction*>(QStringLiteral("MedicalAidLookup1"))->trigger();
            auto* list = mainWindow()->findChild<QListView*>(QStringLiteral("lbMedicalAid"));
            list->setCurrentIndex(list->model()->index(1, 0));
            QTest::keyClick(list, Qt::Key_Return);
            QVERIFY(isShown(mainWindow()->medicalAidDetail()));
            mainWindow()
                ->medicalAidDetail()
                ->findChild<QTabWidget*>(QStringLiteral("PageControl1"))
                ->setCurrentIndex(tab);
        } else {
            mainWindow()->findChild<QAction*>(entry)->trigger();
            // The menu opens Preferences on its Email page; the host may open it on another.
            if (tab > 0)
                mainWindow()->preferences()->edit(PreferencesScreen::Page::Database);
        }
        QVERIFY(MessageBoxes::shown().isEmpty());

        QCOMPARE(focusName(), cycle.first());
        QCOMPARE(tabCycle(Qt::NoModifier), cycle);
        QStringList backwards = cycle.mid(1);
        std::reverse(backwards.begin(), backwards.end());
        QCOMPARE(tabCycle(Qt::ShiftModifier), cycle.mid(0, 1) + backwards);
    }

    void aScreenShownAgainOpensAtTheStartOfItsCycle()
    {
        QAction* codes = mainWindow()->findChild<QAction*>(QStringLiteral("MedicalAidLookup2"));
        codes->trigger();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("redText"));
        mainWindow()->findChild<QAction*>(QStringLiteral("Lookup2"))->trigger();
        QCOMPARE(focusName(), QStringLiteral("edtFindStore"));

        codes->trigger();

        QCOMPARE(focusName(), QStringLiteral("edtFindCode"));
    }

private:
    std::unique_ptr<Practice> m_practice;
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
