#include "screens/MedicalAidDetailScreen.h"

#include "messageboxes/HandlerGuard.h"
#include "messageboxes/MessageBoxes.h"
#include "practice/MedicalAids.h"
#include "screens/FocusCycle.h"
#include "screens/ScreenFonts.h"
#include "text/LookupTexts.h"
#include "ui_MedicalAidDetailScreen.h"

#include <QAction>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <array>
#include <optional>
#include <utility>

using HandlerGuard::guard;

MedicalAidDetailScreen::MedicalAidDetailScreen(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::MedicalAidDetailScreen>())
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenFonts::heading());
    // Names come from the database: show them as written, never as markup.
    ui->lblHeading->setTextFormat(Qt::PlainText);

    // The comments keep the small type they were drawn with: half the screens' text size.
    ui->redComments->setFont(ScreenFonts::scaled(0.5));
    // Tab moves on from the comments like from every other box, so the order stays one cycle.
    ui->redComments->setTabChangesFocus(true);

    // A value longer than its box is read in full by pointing at the box.
    for (QLineEdit* box : detailBoxes())
        connect(box, &QLineEdit::textChanged, box, &QWidget::setToolTip);

    ui->btnSave->setToolTip(LookupTexts::nothingSaved());

    showClaimsSwitchLogo();

    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("pmMedicalAidViewer"));
    QAction* keyEntry = m_popupMenu->addAction(LookupTexts::aidKeyEntry());
    keyEntry->setObjectName(QStringLiteral("MedicalAidKeyinPellora1"));
    connect(keyEntry, &QAction::triggered, this, guard(this, &MedicalAidDetailScreen::showAidKey));
    QAction* copyEntry = m_popupMenu->addAction(LookupTexts::copyDetailsEntry());
    copyEntry->setObjectName(QStringLiteral("actCopyDetails"));
    connect(copyEntry, &QAction::triggered, this,
            guard(this, &MedicalAidDetailScreen::copyDetails));

    // Anywhere on the screen without a menu of its own (the boxes keep their edit menus).
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popupMenu->popup(mapToGlobal(pos)); });

    connect(ui->btnClose, &QPushButton::clicked, this, &MedicalAidDetailScreen::closeRequested);
}

MedicalAidDetailScreen::~MedicalAidDetailScreen() = default;

bool MedicalAidDetailScreen::focusNextPrevChild(bool next)
{
    // One cycle: the tabs, the boxes of the tab shown (the hidden tabs' boxes are passed
    // over), Close, Save. Kept here rather than in the window's focus chain: moving the tab
    // pages into the tab widget splits that chain into separate loops (the tabs alone, the
    // boxes alone, the buttons alone) whatever order the .ui file sets.
    const QList<QWidget*> order = {
        ui->PageControl1->tabBar(),
        ui->edtAdministrator,
        ui->edtPeriod,
        ui->edtContracted,
        ui->edtPA1,
        ui->edtPA2,
        ui->edtPA3,
        ui->edtPA4,
        ui->edtPA5,
        ui->edtPA6,
        ui->edtPO1,
        ui->edtPO2,
        ui->edtPO3,
        ui->edtPO4,
        ui->edtPO5,
        ui->edtPO6,
        ui->edtContactPerson,
        ui->edtEmailAddress,
        ui->edtFax,
        ui->edtPhone,
        ui->edtEDICode,
        ui->redComments,
        ui->btnClose,
        ui->btnSave,
    };
    return FocusCycle::moveFocus(order, next) || QWidget::focusNextPrevChild(next);
}

void MedicalAidDetailScreen::showClaimsSwitchLogo()
{
    // Embedded artwork; without it the tab simply shows no picture.
    const QPixmap art(QStringLiteral(":/artwork/ClaimsSwitch.jpg"));
    if (art.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    QPixmap fitted = art.scaled(ui->imgMediSwitch->size() * ratio, Qt::KeepAspectRatio,
                                Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    ui->imgMediSwitch->setPixmap(fitted);
}

void MedicalAidDetailScreen::showAid(const MedicalAidDetails& details)
{
    m_currentKey = details.key;

    // The screen opens where its tab order starts.
    ui->PageControl1->setFocus();

    ui->lblHeading->setText(details.name);
    // A long name is cut at the screen's edge.
    ui->lblHeading->setToolTip(details.name);
    const std::array<QLineEdit*, 20> boxes = detailBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->setText(details.fields.at(qsizetype(i)));
        // Long addresses read from their start, not their end.
        boxes[i]->setCursorPosition(0);
    }
}

std::array<QLineEdit*, 20> MedicalAidDetailScreen::detailBoxes() const
{
    return {
        ui->edtAdministrator, ui->edtPeriod,       ui->edtContracted, ui->edtPA1, ui->edtPA2,
        ui->edtPA3,           ui->edtPA4,          ui->edtPA5,        ui->edtPA6, ui->edtPO1,
        ui->edtPO2,           ui->edtPO3,          ui->edtPO4,        ui->edtPO5, ui->edtPO6,
        ui->edtContactPerson, ui->edtEmailAddress, ui->edtPhone,      ui->edtFax, ui->edtEDICode,
    };
}

void MedicalAidDetailScreen::copyDetails()
{
    // What the screen shows now, a number typed in during a call included.
    MedicalAidDetails shown{ui->lblHeading->text(), m_currentKey, {}};
    for (const QLineEdit* box : detailBoxes())
        shown.fields << box->text();
    QGuiApplication::clipboard()->setText(LookupTexts::medicalAidDetailsText(shown));
}

void MedicalAidDetailScreen::showAidKey()
{
    MessageBoxes::plain(this, LookupTexts::aidKey(m_currentKey ? &*m_currentKey : nullptr));
}
