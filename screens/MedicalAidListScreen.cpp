#include "screens/MedicalAidListScreen.h"

#include "messages/HandlerGuard.h"
#include "messages/MessageBoxes.h"
#include "practice/MedicalAidCatalog.h"
#include "screens/FindBox.h"
#include "screens/ListDelegates.h"
#include "screens/ScreenFonts.h"
#include "ui_MedicalAidListScreen.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>

using HandlerGuard::guard;

MedicalAidListScreen::MedicalAidListScreen(const PracticeData& practiceData, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::MedicalAidListScreen>()),
      m_practiceData(practiceData)
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenFonts::heading());

    ui->lbMedicalAid->setItemDelegate(new FixedRowHeightDelegate(16, ui->lbMedicalAid));

    new FindBox(ui->edtFindAid, ui->lbMedicalAid);
    connect(ui->edtFindAid, &QLineEdit::textChanged, this,
            guard(this, &MedicalAidListScreen::narrow));
    // Enter and a double-click do what View does; a single click only chooses, whatever the
    // desktop's style says about activating items.
    ui->lbMedicalAid->installEventFilter(this);
    connect(ui->lbMedicalAid, &QListWidget::itemDoubleClicked, this,
            guard(this, &MedicalAidListScreen::viewSelectedAid));
    connect(ui->btnView, &QPushButton::clicked, this,
            guard(this, &MedicalAidListScreen::viewSelectedAid));
    connect(ui->btnClose, &QPushButton::clicked, this, &MedicalAidListScreen::closeRequested);
}

MedicalAidListScreen::~MedicalAidListScreen() = default;

bool MedicalAidListScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lbMedicalAid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            HandlerGuard::run(this, [this] { viewSelectedAid(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MedicalAidListScreen::listAids()
{
    // Table order, duplicates kept: the list mirrors the table row for row.
    Result<MedicalAidSearch> search = MedicalAidSearch::build(m_practiceData);
    if (search) {
        m_search = std::move(search).value();
        m_names = m_search->names();
        ui->edtFindAid->setEnabled(true);
        ui->edtFindAid->setToolTip(QString());
    } else {
        // The names alone still make the list; only finding in it is not possible.
        m_names = valueOrThrow(MedicalAidCatalog(m_practiceData).names());
        m_search.reset();
        ui->edtFindAid->setEnabled(false);
        ui->edtFindAid->setToolTip(search.message());
    }
    {
        const QSignalBlocker blocker(ui->edtFindAid);
        ui->edtFindAid->clear();
    }
    ui->lbMedicalAid->clear();
    ui->lbMedicalAid->addItems(m_names);
    ui->edtFindAid->setFocus();
}

void MedicalAidListScreen::narrow()
{
    if (!m_search)
        return;
    QStringList shown;
    const QList<qsizetype> rows = m_search->find(ui->edtFindAid->text());
    shown.reserve(rows.size());
    for (const qsizetype row : rows)
        shown << m_names.at(row);
    ui->lbMedicalAid->clear();
    ui->lbMedicalAid->addItems(shown);
}

void MedicalAidListScreen::viewSelectedAid()
{
    // The current item can exist without being selected (focus alone sets it); only a real
    // selection opens anything. A narrowed list opens the aid through its name, as the whole
    // list does.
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
