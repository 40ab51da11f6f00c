#pragma once

#include "GuiActions.h"
#include "PracticeFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QListView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// Every screen of the main window, opened as the desk opens it, for tests that go through all
// of them: one row per screen (and per page of the screens whose pages hold other controls).

// Columns of a row: the screen's object name, the menu entry that opens it (none: the medical
// aid detail, opened from the list's first aid with View) and the page to show on a screen
// with pages (-1: as it opens).
inline void everyScreenColumns()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("page");
}

inline void addEveryScreen()
{
    QTest::newRow("medical aid list") << "frmMedicalAid" << MenuName::medicalAidLookup << -1;
    QTest::newRow("medical aid detail, scheme details") << "frmMedicalAidView"
                                                        << "" << 0;
    QTest::newRow("medical aid detail, contact details") << "frmMedicalAidView"
                                                         << "" << 1;
    QTest::newRow("medical aid detail, claims switch") << "frmMedicalAidView"
                                                       << "" << 2;
    QTest::newRow("medical aid detail, comments") << "frmMedicalAidView"
                                                  << "" << 3;
    QTest::newRow("medical codes") << "frmMedicalCodes" << MenuName::medicalCodes << -1;
    QTest::newRow("stores") << "frmStores" << MenuName::stores << -1;
    QTest::newRow("send email") << "frmSendEmail" << MenuName::sendEmail << -1;
    QTest::newRow("preferences, email") << "frmPreferences" << MenuName::emailPreferences << 0;
    QTest::newRow("preferences, practice database")
        << "frmPreferences" << MenuName::emailPreferences << 1;
    QTest::newRow("documentation") << "frmDocumentation" << MenuName::documentation << -1;
}

// Opens the screen `form` through `entry` and shows its `page`; null when it did not open.
inline QWidget* openScreen(const QString& form, const QString& entry, int page)
{
    if (entry.isEmpty()) {
        chooseMenuEntry(MenuName::medicalAidLookup);
        auto* list = mainWindow()->findChild<QListView*>(QStringLiteral("lbMedicalAid"));
        if (!list || list->model()->rowCount() == 0)
            return nullptr;
        list->setCurrentIndex(list->model()->index(0, 0));
        mainWindow()->findChild<QPushButton*>(QStringLiteral("btnView"))->click();
    } else {
        mainWindow()->findChild<QAction*>(entry)->trigger();
    }
    auto* screen = mainWindow()->findChild<QWidget*>(form);
    if (!screen || !isShown(screen))
        return nullptr;
    if (page >= 0) {
        const auto tabs = screen->findChildren<QTabWidget*>();
        if (tabs.size() != 1)
            return nullptr;
        tabs.first()->setCurrentIndex(page);
    }
    return screen;
}

// Opens the screen of the test's current row (columns as everyScreenColumns() adds them);
// null when it did not open.
inline QWidget* openRowScreen()
{
    QFETCH(QString, form);
    QFETCH(QString, entry);
    QFETCH(int, page);
    return openScreen(form, entry, page);
}

// The buttons of a screen a person could press now: those shown.
inline QList<QAbstractButton*> shownButtons(const QWidget* screen)
{
    QList<QAbstractButton*> shown;
    const auto buttons = screen->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (button->isVisible())
            shown << button;
    }
    return shown;
}
