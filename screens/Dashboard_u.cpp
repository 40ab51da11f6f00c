/*
 * Builds the main window from its form, connects each menu action through guard to its click
 * handler, and hosts the other screens as child windows of the MDI area. HostScreen wraps a screen
 * in a sub-window the first time only; hostOf finds that window again on later calls, so they just
 * show, raise and activate it, and HideScreen hides it without destroying it. Some menu handlers
 * open their screen only when Init->PelloraCheck() returns true. Closing the window or choosing
 * Exit quits the application.
 */
#include "screens/Dashboard_u.h"

#include "app/Forms.h"
#include "app/Init_u.h"
#include "dialogs/HandlerGuard.h"
#include "screens/MedicalAid_u.h"
#include "screens/MedicalCodes_u.h"
#include "screens/SendEmail_u.h"
#include "screens/Stores_u.h"
#include "ui_Dashboard_u.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

using HandlerGuard::guard;

TfrmDashboard::TfrmDashboard(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmDashboard>())
{
    ui->setupUi(this);
    connect(ui->Exit1, &QAction::triggered, this, guard(this, &TfrmDashboard::Exit1Click));
    connect(ui->MedicalAidLookup1, &QAction::triggered, this,
            guard(this, &TfrmDashboard::MedicalAidLookup1Click));
    connect(ui->MedicalAidLookup2, &QAction::triggered, this,
            guard(this, &TfrmDashboard::MedicalAidLookup2Click));
    connect(ui->Stock2, &QAction::triggered, this, guard(this, &TfrmDashboard::Stock2Click));
    connect(ui->ListofSuppliers1, &QAction::triggered, this,
            guard(this, &TfrmDashboard::ListofSuppliers1Click));
    connect(ui->Query1, &QAction::triggered, this, guard(this, &TfrmDashboard::Query1Click));
    connect(ui->Email2, &QAction::triggered, this, guard(this, &TfrmDashboard::Email2Click));
    connect(ui->Lookup2, &QAction::triggered, this, guard(this, &TfrmDashboard::Lookup2Click));
}

TfrmDashboard::~TfrmDashboard() = default;

QMdiArea* TfrmDashboard::mdiArea() const
{
    return ui->mdiArea;
}

void TfrmDashboard::ShowDashboard()
{
    // The demo title needs Init to exist, bPellora to be set and isDemoDatabase() to be true; when
    // Init is null, the short-circuit never touches it and the plain title is used.
    setWindowTitle(Init && Init->bPellora && Init->isDemoDatabase()
                       ? QStringLiteral("Frontwise - demo practice database")
                       : QStringLiteral("Frontwise"));
    // Where no window manager maximises it, the window still takes the whole screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

QMdiSubWindow* TfrmDashboard::hostOf(const QWidget* screen) const
{
    // A linear scan of the area's sub-windows, comparing each hosted widget with the screen; a
    // screen never hosted gives null.
    const auto windows = ui->mdiArea->subWindowList();
    for (QMdiSubWindow* window : windows) {
        if (window->widget() == screen)
            return window;
    }
    return nullptr;
}

void TfrmDashboard::HostScreen(QWidget* screen, Qt::WindowFlags flags)
{
    QMdiSubWindow* window = hostOf(screen);
    if (!window) {
        // Screens are laid out for their own size; the frame goes around it, never into it.
        screen->setMinimumSize(screen->minimumSize().expandedTo(screen->size()));
        window = ui->mdiArea->addSubWindow(screen, flags);
        // Screens are made once and reused: closing one only hides it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setWindowTitle(screen->windowTitle());
        window->adjustSize();
        const QRect area = ui->mdiArea->viewport()->rect();
        // Centred in the viewport: a 600x400 window in a 1000x700 viewport goes to (200, 150); a
        // window larger than the viewport is clamped to 0, so its title bar stays reachable.
        window->move(qMax(0, (area.width() - window->width()) / 2),
                     qMax(0, (area.height() - window->height()) / 2));
    }
    // Both are shown, because HideScreen hid only the window and the screen may have been hidden
    // on its own.
    screen->show();
    window->show();
    window->raise();
    // Activating the sub-window makes it the one the keyboard goes to.
    ui->mdiArea->setActiveSubWindow(window);
}

void TfrmDashboard::HideScreen(QWidget* screen)
{
    if (QMdiSubWindow* window = hostOf(screen))
        window->hide();
}

void TfrmDashboard::closeEvent(QCloseEvent* event)
{
    // Accepted, then the whole application quits, even while hosted screens are still open.
    event->accept();
    QApplication::quit();
}

void TfrmDashboard::Exit1Click()
{
    QApplication::quit();
}

void TfrmDashboard::MedicalAidLookup1Click()
{
    if (Init->PelloraCheck())
        frmMedicalAid->ShowScreen();
}

void TfrmDashboard::MedicalAidLookup2Click()
{
    if (Init->PelloraCheck())
        frmMedicalCodes->ShowScreen();
}

void TfrmDashboard::Stock2Click()
{
    Init->PelloraCheck();
}

void TfrmDashboard::ListofSuppliers1Click()
{
    Init->PelloraCheck();
}

void TfrmDashboard::Query1Click()
{
    Init->PelloraCheck();
}

void TfrmDashboard::Email2Click()
{
    // Opens without the check, with an empty recipient, subject and body.
    frmSendEmail->ShowScreen(QString(), QString(), QString());
}

void TfrmDashboard::Lookup2Click()
{
    if (Init->PelloraCheck())
        frmStores->ShowScreen();
}
