#include "screens/IcdCodeScreen.h"

#include "messages/HandlerGuard.h"
#include "practice/LayTerms.h"
#include "practice/SearchText.h"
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
#include <QLabel>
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

    m_list = new TableRowsModel(this);
    // The columns are there from the start: a list that gains its columns when it is filled
    // lays all its rows out twice.
    m_list->setRows(0, columns());
    ui->tvCodes->setModel(m_list);
    // Every code takes one line: the tree need not measure hundreds of thousands of rows to lay
    // itself out when the list is filled.
    ui->tvCodes->setUniformRowHeights(true);
    ui->tvCodes->setItemDelegate(new HighlightDelegate(ui->tvCodes));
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

    // The entry follows the selection, however it moves; every mouse click in the tree shows
    // the selected code again, also on a node already selected or on empty space below the
    // nodes, and so does Enter.
    connect(ui->tvCodes->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guard(this, &IcdCodeScreen::showSelectedCode));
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

    // The view moves the selection on the press, and a new selection shows its code at once;
    // the release completes a click that chose nothing new, which shows the code again.
    if (type == QEvent::MouseButtonPress)
        m_selectedAtPress = selectedRow();
    if (type == QEvent::MouseButtonRelease && selectedRow() == m_selectedAtPress)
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
    if (table && table == m_codes.table()) {
        m_list->undoEdits();
    } else {
        m_codes = valueOrThrow(IcdCodes::open(m_practiceData));
        // Table order, duplicates kept: the tree mirrors the table row for row.
        m_list->setRows(m_codes.rowCount(), columns());
        // The search is built once the list has shown: building it competes with laying the
        // list out for the processor and the memory.
        QMetaObject::invokeMethod(
            this, [this] { HandlerGuard::run(this, [this] { buildSearch(); }); },
            Qt::QueuedConnection);
    }
    ui->edtFindCode->clear();
    ui->tvCodes->selectionModel()->clear();
    ui->tvCodes->scrollToTop();
    ui->edtFindCode->setFocus();
    showCount();
}

void IcdCodeScreen::buildSearch()
{
    ui->edtFindCode->setEnabled(true);
    ui->edtFindCode->setToolTip(QString());
    // The work holds its own copy of the codes, and with it the table: the screen may close,
    // or the program end, before it is done.
    m_building.drop();
    m_building = BackgroundTask::run(
        this,
        [codes = m_codes](const BackgroundTask::Control&) {
            return codes.searchable(LayTerms::read(LayTerms::files()));
        },
        [this](const Result<IcdCodes>& built) {
            HandlerGuard::run(this, [&] { searchBuilt(built); });
        });
}

void IcdCodeScreen::searchBuilt(Result<IcdCodes> built)
{
    if (!built) {
        // The list stays whole and works as ever; only finding in it is not possible.
        ui->edtFindCode->setEnabled(false);
        ui->edtFindCode->setToolTip(built.message());
        return;
    }
    if (built.value().table() != m_codes.table())
        return;
    m_codes = std::move(built).value();
    // What was typed while the search was built narrows the list now.
    narrow();
}

void IcdCodeScreen::narrow()
{
    if (!m_codes.canFind()) {
        showCount();
        return;
    }
    const QString query = ui->edtFindCode->text();
    if (SearchText::words(query).isEmpty())
        m_list->showAllRows();
    else
        m_list->showRows(m_codes.find(query));
    // The same rows may show for a longer query: what is marked changes all the same.
    ui->tvCodes->viewport()->update();
    showCount();
}

void IcdCodeScreen::showCount()
{
    const QString query = ui->edtFindCode->text().trimmed();
    const int count = m_list->rowCount();
    if (count == 0 && !query.isEmpty() && m_codes.canFind())
        ui->lblCodeCount->setText(QStringLiteral("No codes match \u201c%1\u201d.").arg(query));
    else
        ui->lblCodeCount->setText(count == 1 ? QStringLiteral("1 code")
                                             : QStringLiteral("%L1 codes").arg(count));
}

QList<TableRowsModel::Column> IcdCodeScreen::columns()
{
    const auto marks = [this](QList<IcdCodes::Span> (*spans)(QStringView, QStringView)) {
        return [this, spans](const QString& text) {
            TableRowsModel::Spans marked;
            for (const IcdCodes::Span& span : spans(ui->edtFindCode->text(), text))
                marked.append({span.start, span.length});
            return marked;
        };
    };
    // The code is editable in place, as the desk may try a variant before showing it.
    return {{QStringLiteral("Code"), [this](qsizetype row) { return m_codes.code(row); }, true,
             false, marks(&IcdCodes::codeSpans)},
            {QStringLiteral("Title"), [this](qsizetype row) { return m_codes.title(row); }, false,
             true, marks(&IcdCodes::titleSpans)}};
}

qsizetype IcdCodeScreen::selectedRow() const
{
    const QModelIndexList selected = ui->tvCodes->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : m_list->tableRow(selected.constFirst().row());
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
    QStringList paragraphs = valueOrThrow(m_codes.entry(code));
    // Where the code stands, for a code the table holds.
    if (paragraphs.size() > 1) {
        const QStringList placement = m_codes.placement(code);
        if (!placement.isEmpty())
            paragraphs << QString() << placement;
    }
    TextBoxes::addParagraphs(ui->redText->document(), paragraphs);
}

void IcdCodeScreen::copySelectedCode()
{
    const QModelIndexList selected = ui->tvCodes->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(m_list->rowText(selected.constFirst().row()));
}
