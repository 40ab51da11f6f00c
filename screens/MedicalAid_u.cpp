#include "screens/MedicalAid_u.h"

#include "app/Forms.h"
#include "app/Init_u.h"
#include "database/Values.h"
#include "dialogs/HandlerGuard.h"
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

    ui->lbMedicalAid->setItemDelegate(
        new ScreenParts::FixedRowHeightDelegate(16, ui->lbMedicalAid));

    connect(ui->btnView, &QPushButton::clicked, this, guard(this, &TfrmMedicalAid::btnViewClick));
    connect(ui->btnClose, &QPushButton::clicked, this, guard(this, &TfrmMedicalAid::btnCloseClick));
}

TfrmMedicalAid::~TfrmMedicalAid() = default;

void TfrmMedicalAid::ShowScreen()
{
    Table& table = ScreenParts::table(Init->tblMedicalAid, QStringLiteral("medical aid"));
    const int nameColumn = ScreenParts::column(table, QStringLiteral("MedicalAidName"));

    // Table order, duplicates kept: the list mirrors the table row for row.
    QStringList names;
    names.reserve(table.rowCount());
    for (table.first(); !table.eof(); table.next())
        names << Values::toText(table.value(nameColumn));

    ui->lbMedicalAid->clear();
    ui->lbMedicalAid->addItems(names);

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
    const QString sItem = selected.constFirst()->text();

    Table& table = ScreenParts::table(Init->tblMedicalAid, QStringLiteral("medical aid"));
    const int nameColumn = ScreenParts::column(table, QStringLiteral("MedicalAidName"));
    const int keyColumn = ScreenParts::column(table, QStringLiteral("MedicalAidKey"));

    // Names are not unique; the last row carrying the name decides which aid opens, so both
    // items of a duplicated name open the same aid.
    QString sMedicalAidKey;
    for (table.first(); !table.eof(); table.next()) {
        if (Values::equals(table.value(nameColumn), sItem))
            sMedicalAidKey = Values::toText(table.value(keyColumn));
    }

    frmMedicalAidView->ShowScreen(sMedicalAidKey);
}

void TfrmMedicalAid::btnCloseClick()
{
    frmDashboard->HideScreen(this);
}
