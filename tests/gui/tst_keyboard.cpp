/*
 * GUI tests of keyboard focus: where the focus lands when each screen opens, the full Tab and
 * Shift+Tab cycles, Enter and letters in find boxes and lists, and Esc closing screens or first
 * asking a question. init opens a Practice seeded with kRows before every test. cleanup drops it
 * and clears the message box responder, so an answer set by one test cannot reply to another
 * test's boxes. The focus is always compared by object name through focusName. Keys are sent to
 * whichever widget holds the focus, as a user's keys would be.
 */
#include "GuiActions.h"
#include "PracticeFixture.h"
#include "screens/MedicalAidDetailScreen.h"
#include "screens/PreferencesScreen.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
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
    // A tab widget passes its focus to its QTabBar. The bar is mapped to the tab widget's name, so
    // cycles read "PageControl1" or "tabPages".
    if (qobject_cast<QTabBar*>(focus) && qobject_cast<QTabWidget*>(focus->parentWidget()))
        return focus->parentWidget()->objectName();
    return focus->objectName();
}

// Presses Tab (or Shift+Tab) until the focus is back where it started, at most 40 times: the
// widgets passed on the way, the first included. A cycle that never comes back ends in "...".
QStringList tabCycle(Qt::KeyboardModifiers modifiers)
{
    // The names are recorded before each press, so the list starts with the widget focused at call
    // time. For a 4-widget cycle it returns 4 names and stops when Tab lands on the start again.
    // If the focus is lost, it ends with "(none)".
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
    // boxes("edtPA", 6) gives edtPA1 through edtPA6.
    for (int i = 1; i <= count; ++i)
        names << prefix + QString::number(i);
    return names;
}

// These rows are chosen so each find test has exactly two matches: "bon" (Bonitas, Bonsmara),
// "H52" (two codes) and "men" (Menlyn, Menlo Park).
const QStringList kRows = {
    QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName) VALUES "
                   "('K1', 'Discovery'), ('K2', 'Bonitas'), ('K3', 'Discovery'), "
                   "('K4', 'Bonsmara')"),
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', 'Myopia'), ('H52.2', 'Astigmatism')"),
    QStringLiteral("INSERT INTO Stores (StoreName, BuyingGroup) VALUES ('Menlyn', 'GW'), "
                   "('Menlo Park', 'OV')"),
};

QWidget* screenNamed(const QString& form)
{
    // findChild searches the whole window recursively and returns nullptr when no widget has that
    // name.
    return mainWindow()->findChild<QWidget*>(form);
}

// What a label or text box shows.
QString shownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return rich->toPlainText();
    // Any other widget gives an empty string, so a contains() check against it fails.
    return QString();
}

QList<int> selectedLines(const QAbstractItemView* list)
{
    QList<int> lines;
    // selectedRows lists only rows whose every column is selected, so a two-column code list must
    // select whole rows to appear here.
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        lines << index.row();
    return lines;
}

// Answers every box as a person would, after the box took the keyboard as a real one does:
// a window of its own, active, its button holding the focus.
void answerAfterTakingTheFocus(MessageBoxes::Answer question)
{
    MessageBoxes::setResponder([question](const MessageBoxes::Shown& box) {
        // The window lives on the stack, so it is destroyed when the responder returns. The screen
        // then has to take its focus back by itself.
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("No"), &window);
        window.show();
        window.activateWindow();
        // If the window never becomes active, the button is left unfocused, but the answer is
        // still returned.
        if (QTest::qWaitForWindowActive(&window))
            button->setFocus();
        // Only Confirm boxes get the chosen answer; every other kind is answered Ok.
        return box.kind == MessageBoxes::Kind::Confirm ? question : MessageBoxes::Answer::Ok;
    });
}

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

    void cleanup()
    {
        m_practice.reset();
        // Clearing the responder keeps one test's answers from replying to boxes shown in the
        // next.
        MessageBoxes::clearResponder();
    }

    void eachScreenOpensAtTheStartOfOneTabCycle_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("tab"); // of the medical aid detail screen, or of Preferences
        QTest::addColumn<QStringList>("cycle");
        QTest::newRow("medical aid list")
            << MenuName::medicalAidLookup << -1
            << QStringList{"edtFindAid", "lbMedicalAid", "btnClose", "btnView"};
        QTest::newRow("medical codes")
            << MenuName::medicalCodes << -1
            << QStringList{"edtFindCode", "tvCodes", "redText", "btnClose"};
        QTest::newRow("stores") << MenuName::stores << -1
                                << QStringList{"edtFindStore", "lbStores", "cmbLookup", "redStore",
                                               "btnClose"};
        // The body before Send: the space typed after the subject must not press it.
        QTest::newRow("send email") << MenuName::sendEmail << -1
                                    << QStringList{"edtTo", "edtSubject", "redText", "btnSend"};
        QTest::newRow("documentation")
            << MenuName::documentation << -1 << QStringList{"txtGuide", "btnClose"};
        const QStringList buttons = {"btnClose", "btnSave"};
        // An empty entry means the details are opened from the aid list. The tab bar starts every
        // cycle there.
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
            << MenuName::emailPreferences << 0
            << QStringList{"edtMailServer",   "spnMailPort",   "cmbMailSecurity", "edtMailAddress",
                           "edtMailPassword", "edtMailCaFile", "btnMailCaFile",   "btnTestMail"} +
                   saveCancel;
        QTest::newRow("preferences, practice database")
            << MenuName::emailPreferences << 1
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
        // The details have no menu entry, so they are opened through the list's row 1 with Return.
        if (entry.isEmpty()) {
            // Opened from the list, as the user opens it.
            chooseMenuEntry(MenuName::medicalAidLookup);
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
        // Opening a screen must show no message box.
        QVERIFY(MessageBoxes::shown().isEmpty());

        QCOMPARE(focusName(), cycle.first());
        QCOMPARE(tabCycle(Qt::NoModifier), cycle);
        QStringList backwards = cycle.mid(1);
        std::reverse(backwards.begin(), backwards.end());
        // Shift+Tab runs the cycle backwards from the same start: for {A, B, C, D} it gives {A, D,
        // C, B}.
        QCOMPARE(tabCycle(Qt::ShiftModifier), cycle.mid(0, 1) + backwards);
    }

    void aScreenShownAgainOpensAtTheStartOfItsCycle()
    {
        QAction* codes = mainWindow()->findChild<QAction*>(MenuName::medicalCodes);
        codes->trigger();
        // Two Tabs move from edtFindCode through tvCodes to redText.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("redText"));
        chooseMenuEntry(MenuName::stores);
        QCOMPARE(focusName(), QStringLiteral("edtFindStore"));

        codes->trigger();

        // The codes screen shown again starts at its find box, not at redText where its focus was
        // left.
        QCOMPARE(focusName(), QStringLiteral("edtFindCode"));
    }

    // Enter in a find box opens the line chosen, or the top one; the top one is chosen as soon
    // as the list shows what was found.
    void enterInAFindBoxOpensALine_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("chosen"); // -1: none, the top line
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QString>("expected");
        // "bon" leaves Bonitas and Bonsmara, and the top line is Bonitas.
        QTest::newRow("medical aid, top line") << MenuName::medicalAidLookup << "lbMedicalAid"
                                               << "bon" << -1 << "frmMedicalAidView"
                                               << "lblHeading"
                                               << "Bonitas";
        QTest::newRow("medical aid, chosen line") << MenuName::medicalAidLookup << "lbMedicalAid"
                                                  << "bon" << 1 << "frmMedicalAidView"
                                                  << "lblHeading"
                                                  << "Bonsmara";
        QTest::newRow("store, top line") << MenuName::stores << "lbStores"
                                         << "men" << -1 << "frmStores"
                                         << "redStore"
                                         << "Store Name: \tMenlyn";
        QTest::newRow("store, chosen line") << MenuName::stores << "lbStores"
                                            << "men" << 1 << "frmStores"
                                            << "redStore"
                                            << "Menlo Park";
        // "H52" leaves H52.1 Myopia on top, with H52.2 Astigmatism below.
        QTest::newRow("code, top line") << MenuName::medicalCodes << "tvCodes"
                                        << "H52" << -1 << "frmMedicalCodes"
                                        << "redText"
                                        << "Myopia";
        QTest::newRow("code, chosen line") << MenuName::medicalCodes << "tvCodes"
                                           << "H52" << 1 << "frmMedicalCodes"
                                           << "redText"
                                           << "Astigmatism";
    }

    void enterInAFindBoxOpensALine()
    {
        QFETCH(QString, entry);
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(int, chosen);
        QFETCH(QString, form);
        QFETCH(QString, shows);
        QFETCH(QString, expected);
        mainWindow()->findChild<QAction*>(entry)->trigger();
        // Each list screen opens with the keyboard in its find box.
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box);
        auto* view = mainWindow()->findChild<QAbstractItemView*>(list);
        QVERIFY(view);

        QTest::keyClicks(box, typed);

        // QTRY waits until the top line is selected, which happens once the list shows what was
        // found.
        QTRY_COMPARE(selectedLines(view), QList<int>{0});
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(view->model()->rowCount(), 2);
        if (chosen >= 0) {
            // ClearAndSelect with Rows replaces the top line's selection with the chosen whole
            // row.
            view->selectionModel()->setCurrentIndex(view->model()->index(chosen, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
        }
        // Return is pressed in the box, not the list, and must open the selected line.
        QTest::keyClick(box, Qt::Key_Return);

        QWidget* screen = screenNamed(form);
        QVERIFY(screen && isShown(screen));
        const QWidget* result = screen->findChild<QWidget*>(shows);
        QVERIFY(result);
        // On failure the message shows what the widget actually displays.
        QTRY_VERIFY2(shownText(result).contains(expected), qPrintable(shownText(result)));
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    // A letter typed while the list has the keyboard goes on in its find box.
    void lettersTypedInAListGoToItsFindBox_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        QTest::newRow("medical aids") << MenuName::medicalAidLookup << "bon";
        QTest::newRow("codes") << MenuName::medicalCodes << "my";
        QTest::newRow("stores") << MenuName::stores << "men";
    }

    void lettersTypedInAListGoToItsFindBox()
    {
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        mainWindow()->findChild<QAction*>(entry)->trigger();
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box);
        // Down moves the keyboard from the box into the list.
        QTest::keyClick(box, Qt::Key_Down);
        QWidget* list = QApplication::focusWidget();
        QVERIFY(qobject_cast<QAbstractItemView*>(list));

        QTest::keyClicks(list, typed);

        // Every letter, the first included, must end up in the box, and the focus must go back
        // there.
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->text(), typed);
    }

    // Esc closes the screen on top, the keyboard going to the one beneath; Esc in a find box
    // with something in it only empties it.
    void escapeClosesTheTopScreen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("form");
        QTest::newRow("medical aids") << MenuName::medicalAidLookup << "frmMedicalAid";
        QTest::newRow("medical aid details") << ""
                                             << "frmMedicalAidView";
        QTest::newRow("codes") << MenuName::medicalCodes << "frmMedicalCodes";
        QTest::newRow("stores") << MenuName::stores << "frmStores";
        QTest::newRow("send email, nothing typed") << MenuName::sendEmail << "frmSendEmail";
        QTest::newRow("preferences, nothing changed")
            << MenuName::emailPreferences << "frmPreferences";
        QTest::newRow("documentation") << MenuName::documentation << "frmDocumentation";
    }

    void escapeClosesTheTopScreen()
    {
        QFETCH(QString, entry);
        QFETCH(QString, form);
        // The screen beneath, the keyboard in its find box with something typed.
        mainWindow()
            ->findChild<QAction*>(form == QLatin1String("frmStores") ? MenuName::medicalCodes
                                                                     : MenuName::stores)
            ->trigger();
        QWidget* beneath = QApplication::focusWidget();
        // Text typed here makes the box beneath a non-empty find box that must get the keyboard
        // back.
        QTest::keyClicks(beneath, QStringLiteral("m"));
        if (entry.isEmpty()) {
            // Opened from the list with Enter: the list is beneath, where the keyboard was.
            chooseMenuEntry(MenuName::medicalAidLookup);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Once the details close, the keyboard is expected in the aid list itself.
            beneath = mainWindow()->findChild<QWidget*>(QStringLiteral("lbMedicalAid"));
        } else {
            mainWindow()->findChild<QAction*>(entry)->trigger();
        }
        QWidget* screen = screenNamed(form);
        QVERIFY(screen && isShown(screen));
        // The screen just opened must hold the keyboard.
        QVERIFY(screen->isAncestorOf(QApplication::focusWidget()));
        if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            box && box->objectName().startsWith(QLatin1String("edtFind"))) {
            // Something typed in a find box is emptied first.
            QTest::keyClicks(box, QStringLiteral("x"));
            QTest::keyClick(box, Qt::Key_Escape);
            // The first Esc in a find box holding text only empties it; the screen stays.
            QVERIFY(isShown(screen));
        }

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

        QTRY_VERIFY(!isShown(screen));
        // Closing must hand the keyboard back to the widget recorded as beneath.
        QTRY_COMPARE(QApplication::focusWidget(), beneath);
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    // Where closing would put work aside, Esc asks first, No by default; No leaves the screen
    // as it was, the keyboard where it was, and Yes closes it.
    void escapeAsksFirstWhereWorkIsOpen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::newRow("a letter typed") << MenuName::sendEmail << "frmSendEmail"
                                        << "edtSubject";
        QTest::newRow("a preference changed") << MenuName::emailPreferences << "frmPreferences"
                                              << "edtMailAddress";
    }

    void escapeAsksFirstWhereWorkIsOpen()
    {
        QFETCH(QString, entry);
        QFETCH(QString, form);
        QFETCH(QString, box);
        mainWindow()->findChild<QAction*>(entry)->trigger();
        QWidget* screen = screenNamed(form);
        auto* typedIn = screen->findChild<QLineEdit*>(box);
        typedIn->setFocus();
        // The typed text gives the screen open work, so Esc has to ask first.
        QTest::keyClicks(typedIn, QStringLiteral("desk@example.org"));
        answerAfterTakingTheFocus(MessageBoxes::Answer::No);

        QTest::keyClick(typedIn, Qt::Key_Escape);

        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown().constFirst().kind, MessageBoxes::Kind::Confirm);
        // The box defaults to No, so a stray Enter would keep the work.
        QVERIFY(MessageBoxes::shown().constFirst().noByDefault);
        QVERIFY(isShown(screen));
        // The responder's window took the focus, so QTRY waits for the screen to put it back in
        // the box.
        QTRY_COMPARE(QApplication::focusWidget(), typedIn);
        QCOMPARE(typedIn->text(), QStringLiteral("desk@example.org"));

        // Answering Yes to the same question closes the screen.
        answerAfterTakingTheFocus(MessageBoxes::Answer::Yes);
        QTest::keyClick(typedIn, Qt::Key_Escape);
        QTRY_VERIFY(!isShown(screen));
    }

    // After No to a question that would lose the desk's work, the keyboard is back in the box
    // it was in, whatever the box did with it meanwhile.
    void afterNoTheKeyboardIsWhereItWas_data()
    {
        QTest::addColumn<QString>("entry"); // empty: Esc
        // An empty entry means Esc. The other two trigger the menu entry, which must ask about the
        // open e-mail.
        QTest::newRow("quit anyway?") << MenuName::exit;
        QTest::newRow("start a new e-mail?") << MenuName::sendEmail;
        QTest::newRow("close the e-mail?") << "";
    }

    void afterNoTheKeyboardIsWhereItWas()
    {
        QFETCH(QString, entry);
        chooseMenuEntry(MenuName::sendEmail);
        QWidget* screen = screenNamed(QStringLiteral("frmSendEmail"));
        auto* subject = screen->findChild<QLineEdit*>(QStringLiteral("edtSubject"));
        subject->setFocus();
        QTest::keyClicks(subject, QStringLiteral("Spectacles ready"));
        answerAfterTakingTheFocus(MessageBoxes::Answer::No);

        if (entry.isEmpty())
            QTest::keyClick(subject, Qt::Key_Escape);
        else
            mainWindow()->findChild<QAction*>(entry)->trigger();

        // Each of the three ways asks exactly one question.
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QVERIFY(isShown(screen));
        // After No, the keyboard must return to the subject box, and its text must be kept.
        QTRY_COMPARE(QApplication::focusWidget(), subject);
        QCOMPARE(subject->text(), QStringLiteral("Spectacles ready"));
    }

private:
    // This owns the practice opened for one test and is released in cleanup.
    std::unique_ptr<Practice> m_practice;
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
