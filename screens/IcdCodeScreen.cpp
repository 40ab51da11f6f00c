#include "screens/IcdCodeScreen.h"

#include "messages/HandlerGuard.h"
#include "practice/IcdCodeIndex.h"
#include "screens/FindBox.h"
#include "screens/ListDelegates.h"
#include "screens/ScreenFonts.h"
#include "screens/TableRowsModel.h"
#include "screens/TextBoxes.h"
#include "ui_IcdCodeScreen.h"

#include <QAction>
#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeView>

using HandlerGuard::guard;

namespace {
// The list's columns: the code, then its title.
constexpr int kCodeColumn = 0;
} // namespace

IcdCodeScreen::IcdCodeScreen(const PracticeData& practiceData, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::IcdCodeScreen>()), m_practiceData(practiceData)
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenFonts::heading());

    // One tab stop past the longer label, so codes and descriptions start in one column.
    ui->redText->setTabStopDistance(
        QFontMetricsF(ui->redText->font()).horizontalAdvance(QStringLiteral("Selected Code:")) +
        12);

    m_codes = new TableRowsModel(this);
    ui->tvCodes->setModel(m_codes);
    // Every code takes one line: the tree need not measure hundreds of thousands of rows to lay
    // itself out when the list is filled.
    ui->tvCodes->setUniformRowHeights(true);
    ui->tvCodes->setItemDelegate(new FullTextToolTipDelegate(ui->tvCodes));
    // The code column fits the longest ICD-10 codes (seven characters and a dot); the title
    // takes the rest.
    ui->tvCodes->setColumnWidth(
        kCodeColumn, ui->tvCodes->indentation() +
                         ui->tvCodes->fontMetrics().horizontalAdvance(QStringLiteral("W00.0000")) +
                         12);

    new FindBox(ui->edtFindCode, ui->tvCodes);
    connect(ui->edtFindCode, &QLineEdit::textChanged, this, guard(this, &IcdCodeScreen::narrow));

    auto* copy = new QAction(QStringLiteral("Copy"), ui->tvCodes);
    copy->setObjectName(QStringLiteral("actCopyCode"));
    copy->setShortcut(QKeySequence::Copy);
    // Only while the list itself has the focus: an edit in place copies its own selection.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, guard(this, &IcdCodeScreen::copySelectedCode));
    ui->tvCodes->addAction(copy);
    ui->tvCodes->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Every mouse click in the tree shows the selected code, also on a node already selected
    // or on empty space below the nodes; moving through the codes with the keyboard does not,
    // until Enter.
    ui->tvCodes->viewport()->installEventFilter(this);
    ui->tvCodes->installEventFilter(this);
    connect(ui->btnClose, &QPushButton::clicked, this, &IcdCodeScreen::closeRequested);
}

IcdCodeScreen::~IcdCodeScreen()
{
    m_building.drop();
}

bool IcdCodeScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->tvCodes) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                HandlerGuard::run(this, [this] { showSelectedCode(); });
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != ui->tvCodes->viewport())
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);

    // The view has already moved the selection on the press; the release completes the click.
    if (type == QEvent::MouseButtonRelease)
        HandlerGuard::run(this, [this] { showSelectedCode(); });
    // A press on empty space below the codes keeps the selected code, as a Windows tree view
    // does, instead of clearing it; the click then shows that code again.
    if (type != QEvent::MouseButtonRelease &&
        !ui->tvCodes->indexAt(mouse->position().toPoint()).isValid())
        return true;
    return QWidget::eventFilter(watched, event);
}

void IcdCodeScreen::listCodes()
{
    // Hundreds of thousands of codes are not listed, nor their search built, again while the
    // table is the one listed.
    const Table* table = m_practiceData.table(PracticeData::IcdCodes);
    if (table && table == m_listedTable) {
        m_codes->undoEdits();
    } else {
        // Table order, duplicates kept: the tree mirrors the table row for row.
        const IcdCodeIndex::Listing listing = valueOrThrow(IcdCodeIndex(m_practiceData).listing());
        // The code is editable in place, as the desk may try a variant before showing it.
        m_codes->setRows(
            listing.table->rowCount(),
            {{QStringLiteral("Code"),
              [listing](qsizetype row) { return listing.table->text(row, listing.codeColumn); },
              true, false},
             {QStringLiteral("Title"), [listing](qsizetype row) {
                  return listing.titleColumn < 0 ? QString()
                                                 : listing.table->text(row, listing.titleColumn);
              }}});
        m_listedTable = table;
        buildSearch(listing.table);
    }
    ui->edtFindCode->clear();
    ui->tvCodes->selectionModel()->clear();
    ui->tvCodes->scrollToTop();
    ui->edtFindCode->setFocus();
}

void IcdCodeScreen::buildSearch(const Table* table)
{
    m_search.reset();
    ui->edtFindCode->setEnabled(true);
    ui->edtFindCode->setToolTip(QString());
    // The work holds the table: the screen may close, or the program end, before it is done.
    m_building.drop();
    std::shared_ptr<const Table> kept = m_practiceData.sharedTable(PracticeData::IcdCodes);
    if (kept.get() != table)
        return; // not the practice's code table: nothing to search
    m_building = BackgroundTask::run(
        this,
        [kept = std::move(kept)](const BackgroundTask::Control&) {
            return IcdCodeSearch::build(*kept);
        },
        [this](const Result<IcdCodeSearch>& built) {
            HandlerGuard::run(this, [&] { searchBuilt(built); });
        });
}

void IcdCodeScreen::searchBuilt(Result<IcdCodeSearch> built)
{
    if (!built) {
        // The list stays whole and works as ever; only finding in it is not possible.
        ui->edtFindCode->setEnabled(false);
        ui->edtFindCode->setToolTip(built.message());
        return;
    }
    m_search = std::make_shared<const IcdCodeSearch>(std::move(built).value());
    // What was typed while the search was built narrows the list now.
    narrow();
}

void IcdCodeScreen::narrow()
{
    if (!m_search)
        return;
    const QString query = ui->edtFindCode->text();
    QList<qsizetype> rows = m_search->find(query);
    if (rows.size() == m_search->rowCount())
        m_codes->showAllRows();
    else
        m_codes->showRows(std::move(rows));
}

void IcdCodeScreen::showSelectedCode()
{
    const QModelIndexList selected = ui->tvCodes->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // The node's text as it stands now, edits included.
    const QString code = selected.constFirst().data(Qt::EditRole).toString();

    // Cleared before anything can fail, so no other code's entry stays beside an error.
    ui->redText->clear();
    TextBoxes::addParagraphs(ui->redText->document(),
                             valueOrThrow(IcdCodeIndex(m_practiceData).entry(code)));
}

void IcdCodeScreen::copySelectedCode()
{
    const QModelIndexList selected = ui->tvCodes->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(m_codes->rowText(selected.constFirst().row()));
}
