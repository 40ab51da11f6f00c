#include "screens/MedicalAidListScreen.h"

#include "dialogs/HandlerGuard.h"
#include "dialogs/MessageBoxes.h"
#include "practice/MedicalAidCatalog.h"
#include "screens/ScreenParts.h"
#include "ui_MedicalAidListScreen.h"

#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <optional>

using HandlerGuard::guard;

MedicalAidListScreen::MedicalAidListScreen(const PracticeData& practiceData, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::MedicalAidListScreen>()),
      m_practiceData(practiceData)
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenParts::headingFont());

    ui->lbMedicalAid->setItemDelegate(
        new ScreenParts::FixedRowHeightDelegate(16, ui->lbMedicalAid));

    connect(ui->btnView, &QPushButton::clicked, this,
            guard(this, &MedicalAidListScreen::viewSelectedAid));
    connect(ui->btnClose, &QPushButton::clicked, this, &MedicalAidListScreen::closeRequested);
}

MedicalAidListScreen::~MedicalAidListScreen() = default;

void MedicalAidListScreen::listAids()
{
    // Table order, duplicates kept: the list mirrors the table row for row.
    const QStringList names = valueOrThrow(MedicalAidCatalog(m_practiceData).names());
    ui->lbMedicalAid->clear();
    ui->lbMedicalAid->addItems(names);
}

void MedicalAidListScreen::viewSelectedAid()
{
    // The current item can exist without being selected (focus alone sets it); only a real
    // selection opens anything.
    const QList<QListWidgetItem*> selected = ui->lbMedicalAid->selectedItems();
    if (selected.isEmpty())
        return;
    const QString name = selected.constFirst()->text();
    const std::optional<QString> key =
        valueOrThrow(MedicalAidCatalog(m_practiceData).keyForName(name));
    // An aid recorded without a key has no details to find: say so rather than open the
    // detail screen on whatever aid it showed before.
    if (!key) {
        MessageBoxes::plain(this, MedicalAidCatalog::detailsNotRecorded(name));
        return;
    }
    emit aidChosen(*key);
}
