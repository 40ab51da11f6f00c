/*
 * Lists every medical aid name from the practice database, in table order, and hosts itself as a
 * sub-window of the dashboard. View looks up the selected name's key and hands it to the medical
 * aid detail screen.
 */
#include "screens/MedicalAid_u.h"

#include "app/Forms.h"
#include "app/Init_u.h"
#include "dialogs/HandlerGuard.h"
#include "practice/MedicalAidCatalog.h"
#include "screens/Dashboard_u.h"
#include "screens/MedicalAidView_u.h"
#include "screens/ScreenParts.h"
#include "ui_MedicalAid_u.h"

#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QStyledItemDelegate>

using HandlerGuard::guard;

TfrmMedicalAid::TfrmMedicalAid(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmMedicalAid>())
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenParts::headingFont());

    // Each line is drawn 16 pixels high.
    ui->lbMedicalAid->setItemDelegate(
        new ScreenParts::FixedRowHeightDelegate(16, ui->lbMedicalAid));

    connect(ui->btnView, &QPushButton::clicked, this, guard(this, &TfrmMedicalAid::btnViewClick));
    connect(ui->btnClose, &QPushButton::clicked, this, guard(this, &TfrmMedicalAid::btnCloseClick));
}

TfrmMedicalAid::~TfrmMedicalAid() = default;

void TfrmMedicalAid::ShowScreen()
{
    // Table order, duplicates kept: the list mirrors the table row for row.
    const QStringList names = valueOrThrow(MedicalAidCatalog(Init->practiceData()).names());
    // Cleared first so a second ShowScreen does not append the names again.
    ui->lbMedicalAid->clear();
    ui->lbMedicalAid->addItems(names);

    // Hosted as a sub-window with a title bar, system menu and close button.
    frmDashboard->HostScreen(this, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                       Qt::WindowCloseButtonHint);
}

void TfrmMedicalAid::btnViewClick()
{
    // The current item can exist without being selected (focus alone sets it); only a real
    // selection opens anything.
    const QList<QListWidgetItem*> selected = ui->lbMedicalAid->selectedItems();
    if (selected.isEmpty())
        return;
    // The key is found by name. An unknown name gives an empty key, which leaves the detail
    // screen's boxes as they were.
    const std::optional<QString> key = valueOrThrow(
        MedicalAidCatalog(Init->practiceData()).keyForName(selected.constFirst()->text()));
    frmMedicalAidView->ShowScreen(key.value_or(QString()));
}

void TfrmMedicalAid::btnCloseClick()
{
    frmDashboard->HideScreen(this);
}
