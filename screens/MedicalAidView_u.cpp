/*
 * Shows one medical aid's details, found by its key, in twenty boxes and a heading, then hosts
 * itself in the dashboard. Close hides it there again. The key of the last call is kept in
 * sCurrentMedicalAidKey and shown from the context menu. Boxes are only written when a row is
 * found, so their text can outlast the key that filled them.
 */
#include "screens/MedicalAidView_u.h"

#include "app/Forms.h"
#include "app/Init_u.h"
#include "dialogs/HandlerGuard.h"
#include "dialogs/MessageBoxes.h"
#include "practice/MedicalAidCatalog.h"
#include "screens/Dashboard_u.h"
#include "screens/ScreenParts.h"
#include "ui_MedicalAidView_u.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>

using HandlerGuard::guard;

TfrmMedicalAidView::TfrmMedicalAidView(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmMedicalAidView>())
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenParts::headingFont());
    // Names come from the database: show them as written, never as markup.
    ui->lblHeading->setTextFormat(Qt::PlainText);

    // The comments box gets its own smaller font from ScreenParts.
    const QFont comments = ScreenParts::font(6);
    ui->redComments->setFont(comments);

    ui->btnSave->setToolTip(
        QStringLiteral("Nothing on this screen is saved to the practice database."));

    showClaimsSwitchLogo();

    pmMedicalAidViewer = new QMenu(this);
    pmMedicalAidViewer->setObjectName(QStringLiteral("pmMedicalAidViewer"));
    // The menu's one entry shows the current key and the two tables it relates to.
    QAction* keyEntry = pmMedicalAidViewer->addAction(QStringLiteral("Medical Aid Key in Pellora"));
    keyEntry->setObjectName(QStringLiteral("MedicalAidKeyinPellora1"));
    connect(keyEntry, &QAction::triggered, this,
            guard(this, &TfrmMedicalAidView::MedicalAidKeyinPellora1Click));

    // Anywhere on the screen without a menu of its own (the boxes keep their edit menus).
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The request gives a position in this widget's coordinates; the menu needs screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmMedicalAidViewer->popup(mapToGlobal(pos)); });

    // Close goes through the dashboard, which hides rather than destroys the screen.
    connect(ui->btnClose, &QPushButton::clicked, this,
            guard(this, &TfrmMedicalAidView::btnCloseClick));
}

TfrmMedicalAidView::~TfrmMedicalAidView() = default;

// The image is fitted to the label's size at the time of the call, so this runs after setupUi has
// sized the label.
void TfrmMedicalAidView::showClaimsSwitchLogo()
{
    // Embedded artwork; without it the tab simply shows no picture.
    const QPixmap art(QStringLiteral(":/artwork/ClaimsSwitch.jpg"));
    if (art.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    // Scaling to device pixels keeps the artwork sharp on high-density screens; for a 200×100
    // label at ratio 2 the target is 400×200.
    QPixmap fitted = art.scaled(ui->imgMediSwitch->size() * ratio, Qt::KeepAspectRatio,
                                Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    ui->imgMediSwitch->setPixmap(fitted);
}

void TfrmMedicalAidView::ShowScreen(const QString& sMedicalAidKey)
{
    // A failed read throws before anything changes, so the stored key and the boxes keep their
    // previous values.
    const std::optional<MedicalAidDetails> details =
        valueOrThrow(MedicalAidCatalog(Init->practiceData()).details(sMedicalAidKey));
    // Stored even when no row matches, so the key menu names what was asked for, not what is
    // shown.
    sCurrentMedicalAidKey = sMedicalAidKey;

    // No matching row: what the previous aid (or the user) put in the boxes stays.
    if (details) {
        ui->lblHeading->setText(details->name);
        // The i-th field fills the i-th box, so this order has to follow the order of
        // details->fields.
        const std::array<QLineEdit*, 20> boxes = {
            ui->edtAdministrator, ui->edtPeriod, ui->edtContracted, ui->edtPA1,
            ui->edtPA2,           ui->edtPA3,    ui->edtPA4,        ui->edtPA5,
            ui->edtPA6,           ui->edtPO1,    ui->edtPO2,        ui->edtPO3,
            ui->edtPO4,           ui->edtPO5,    ui->edtPO6,        ui->edtContactPerson,
            ui->edtEmailAddress,  ui->edtPhone,  ui->edtFax,        ui->edtEDICode,
        };
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            boxes[i]->setText(details->fields.at(qsizetype(i)));
            // Long addresses read from their start, not their end.
            boxes[i]->setCursorPosition(0);
        }
    }

    // The tab is left as the user last had it.
    frmDashboard->HostScreen(this);
}

void TfrmMedicalAidView::MedicalAidKeyinPellora1Click()
{
    // The parts are joined with carriage returns, one line each.
    MessageBoxes::plain(
        this, QStringLiteral("Medical Aid Key: ") + sCurrentMedicalAidKey + QStringLiteral("\r") +
                  QStringLiteral("Pellora Database Relay 1: dbo.sec_MedicalAid") +
                  QStringLiteral("\r") +
                  QStringLiteral("Pellora Database Relay 2: dbo.sec_MedicalAidPlans"));
}

void TfrmMedicalAidView::btnCloseClick()
{
    // Hides the screen in the dashboard; the values stay for the next ShowScreen.
    frmDashboard->HideScreen(this);
}
