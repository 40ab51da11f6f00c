/*
 * Lists the medical aids from the practice database in table order and lets the user narrow them
 * by typing in the find box. Each narrowing redraws the count. The model shows the lines, and its
 * row mapping turns a chosen line back into its table row, which is emitted with aidChosen.
 * listAids must run before finding or choosing, since m_aids starts empty.
 */
#include "screens/MedicalAidListScreen.h"

#include "messageboxes/HandlerGuard.h"
#include "screens/FindBox.h"
#include "screens/ListDelegates.h"
#include "screens/ScreenFonts.h"
#include "screens/TableRowsModel.h"
#include "text/DatabaseTexts.h"
#include "text/LookupTexts.h"
#include "ui_MedicalAidListScreen.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>

using HandlerGuard::guard;

MedicalAidListScreen::MedicalAidListScreen(const PracticeData& practiceData, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::MedicalAidListScreen>()),
      m_practiceData(practiceData)
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenFonts::heading());

    // One column whose text is read from m_aids when drawn; showRows and showAllRows pick which
    // table rows appear.
    m_lines = new TableRowsModel(this);
    ui->lbMedicalAid->setModel(m_lines);
    ui->lbMedicalAid->setItemDelegate(new FixedRowHeightDelegate(16, ui->lbMedicalAid));

    // FindBox ties the find box to the list and shows the count in lblAidCount.
    m_find = new FindBox(ui->edtFindAid, ui->lbMedicalAid);
    m_find->setCountLabel(ui->lblAidCount);
    connect(ui->edtFindAid, &QLineEdit::textChanged, this,
            guard(this, &MedicalAidListScreen::narrow));
    // Enter and a double-click do what View does; a single click only chooses, whatever the
    // desktop's style says about activating items.
    ui->lbMedicalAid->installEventFilter(this);
    connect(ui->lbMedicalAid, &QListView::doubleClicked, this,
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
            // Taking the key here keeps the list from also acting on Enter.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MedicalAidListScreen::listAids()
{
    // On failure the exception leaves listAids before m_aids is replaced, so the previous list
    // stays.
    m_aids = valueOrThrow(MedicalAids::read(m_practiceData));
    // Table order, duplicates kept: the list mirrors the table row for row.
    const MedicalAids* aids = &m_aids;
    m_lines->setRows(m_aids.rowCount(),
                     {{LookupTexts::medicalAidColumn(),
                       [aids](qsizetype row) { return aids->listText(row); }, false, false}});
    // Without EDI codes the whole list still shows; only finding in it is not possible.
    ui->edtFindAid->setEnabled(m_aids.cannotFind().ok());
    ui->edtFindAid->setToolTip(DatabaseTexts::told(m_aids.cannotFind()));
    {
        // Clearing unblocked would run narrow; the count is set directly below instead.
        const QSignalBlocker blocker(ui->edtFindAid);
        ui->edtFindAid->clear();
    }
    showCount(m_aids.rowCount());
    ui->edtFindAid->setFocus();
}

void MedicalAidListScreen::narrow()
{
    const QList<qsizetype> rows = m_aids.find(ui->edtFindAid->text());
    // When every row matches, the model is told to show them all rather than the same rows one by
    // one.
    if (rows.size() == m_aids.rowCount())
        m_lines->showAllRows();
    else
        m_lines->showRows(rows);
    showCount(rows.size());
}

void MedicalAidListScreen::showCount(qsizetype count)
{
    const QString typed = ui->edtFindAid->text().trimmed();
    m_find->showCount(LookupTexts::medicalAidCount(count, typed));
}

void MedicalAidListScreen::viewSelectedAid()
{
    // The current line can exist without being selected (focus alone sets it); only a real
    // selection opens anything.
    const QModelIndexList selected = ui->lbMedicalAid->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // The line number is mapped back through the model: if typing leaves table rows 3 and 7 and
    // the second line is selected, row 7 is emitted.
    emit aidChosen(m_lines->tableRow(selected.constFirst().row()));
}
