#include "PracticeFixture.h"
#include "screens/IcdCodeScreen.h"
#include "screens/MedicalAidDetailScreen.h"
#include "screens/MedicalAidListScreen.h"
#include "screens/StoreDirectoryScreen.h"

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The widget with the keyboard focus, named as automation names it: a tab widget's bar by the
// tab widget.
QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    if (qobject_cast<QTabBar*>(focus) && qobject_cast<QTabWidget*>(focus->parentWidget()))
        return focus->parentWidget()->objectName();
    return focus->objectName();
}

// Presses Tab from the focus until the focus is back where it started (or 40 presses): the
// names passed on the way.
QStringList tabCycle()
{
    QStringList names;
    QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
        names << focusName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == start)
            break;
    }
    return names;
}

void trigger(const char* entry)
{
    mainWindow()->findChild<QAction*>(QLatin1String(entry))->trigger();
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void probe()
    {
        Practice practice;
        QVERIFY(practice.open({}));
        mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mainWindow()));
        trigger("MedicalAidLookup1");
        qDebug() << focusName() << tabCycle();
        trigger("MedicalAidLookup2");
        qDebug() << focusName() << tabCycle();
        trigger("Lookup2");
        qDebug() << focusName() << tabCycle();
        mainWindow()->viewMedicalAid(QStringLiteral("x"));
        {
            QStringList chain;
            QWidget* w = QApplication::focusWidget();
            for (int i = 0; i < 60; ++i) {
                chain << w->objectName() + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className()) + (w->isVisible() ? "" : "-h");
                w = w->nextInFocusChain();
            }
            qDebug() << chain;
        }
        qDebug() << focusName() << tabCycle();
        trigger("MedicalAidLookup1");
        qDebug() << focusName() << tabCycle();
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
