#pragma once

#include "MenuNames.h"
#include "ProgramFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

// What the GUI tests do as the desk does it, shared so each test file says only what it checks:
// menu entries found by their object names (MenuName), and lines of a list read and clicked.

// The main window's menu entry with this object name; null when there is none.
inline QAction* menuEntry(const QString& name)
{
    return mainWindow()->findChild<QAction*>(name);
}

inline void chooseMenuEntry(const QString& name)
{
    QAction* entry = menuEntry(name);
    QVERIFY2(entry, qPrintable(name));
    entry->trigger();
}

// A control of a screen, found by its object name as automation finds it.
template <typename T = QWidget> T* childOf(const QWidget* screen, const QString& name)
{
    return screen->findChild<T*>(name);
}

// The texts a list shows, line by line, in one of its columns.
inline QStringList lineTexts(const QAbstractItemView* view, int column = 0)
{
    QStringList texts;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

inline QRect lineRect(const QAbstractItemView* view, int row)
{
    return view->visualRect(view->model()->index(row, 0));
}

// Clicks a line of a list, scrolled into view first.
inline void clickLine(QAbstractItemView* view, int row,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    view->scrollTo(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, lineRect(view, row).center());
}
