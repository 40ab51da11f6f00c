#include "screens/IcdCodeScreen.h"

#include "database/PageMemory.h"
#include "messages/HandlerGuard.h"
#include "practice/CodeMemory.h"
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
#include <QTimer>
#include <QTreeView>

using HandlerGuard::guard;

namespace {
// The list's columns: the code, then its title.
constexpr int kCodeColumn = 0;
// How long the selection rests on a code before it counts as used.
constexpr int kDwellMs = 1000;
} // namespace

IcdCodeScreen::IcdCodeScreen(const PracticeData& practiceData, CodeMemory& memory, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::IcdCodeScreen>()), m_practiceData(practiceData),
      m_memory(memory)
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

    m_pin = new QAction(QStringLiteral("Pin to the top"), ui->tvCodes);
    m_pin->setObjectName(QStringLiteral("actPinCode"));
    m_pin->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    m_pin->setShortcutContext(Qt::WidgetShortcut);
    connect(m_pin, &QAction::triggered, this, guard(this, &IcdCodeScreen::pinSelectedCode));
    // Without a place to keep them, pins would vanish with the program: none are offered.
    if (m_memory.isKept())
        ui->tvCodes->addAction(m_pin);
    ui->tvCodes->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_dwell = new QTimer(this);
    m_dwell->setSingleShot(true);
    m_dwell->setInterval(kDwellMs);
    connect(m_dwell, &QTimer::timeout, this, guard(this, &IcdCodeScreen::rememberSelectedCode));

    // The entry follows the selection, however it moves; every mouse click in the tree shows
    // the selected code again, also on a node already selected or on empty space below the
    // nodes, and so does Enter.
    connect(ui->tvCodes->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guard(this, &IcdCodeScreen::selectionMoved));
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
                HandlerGuard::run(this, [this] {
                    showSelectedCode();
                    rememberSelectedCode();
                });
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
    // A click is a choice: the code counts as used.
    if (type == QEvent::MouseButtonRelease)
        HandlerGuard::run(this, [this] { rememberSelectedCode(); });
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
    // The codes used since the screen was last open lead the list now.
    if (m_codes.canFind())
        showLeadingLines();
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
            Result<IcdCodes> built = codes.searchable(LayTerms::read(LayTerms::files()));
            // What the build only needed on the way is given back rather than kept beside the
            // search in the readers' arenas.
            PageMemory::handBack();
            return built;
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
    if (SearchText::words(query).isEmpty()) {
        m_list->showAllRows();
        showLeadingLines();
    } else {
        m_list->showRows(m_codes.find(query));
    }
    // The same rows may show for a longer query: what is marked changes all the same.
    ui->tvCodes->viewport()->update();
    showCount();
}

void IcdCodeScreen::showCount()
{
    const QString query = ui->edtFindCode->text().trimmed();
    // The leading lines repeat codes of the list: they are not counted again.
    const int count = m_list->rowCount() - m_list->leadingLineCount();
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
    rememberSelectedCode();
}

QString IcdCodeScreen::selectedCode() const
{
    const QModelIndexList selected = ui->tvCodes->selectionModel()->selectedRows();
    // The node's text as it stands now, edits included.
    return selected.isEmpty() ? QString() : selected.constFirst().data(Qt::EditRole).toString();
}

void IcdCodeScreen::selectionMoved()
{
    showSelectedCode();
    namePinFor(selectedCode());
    m_dwell->start();
}

void IcdCodeScreen::rememberSelectedCode()
{
    m_dwell->stop();
    const QString code = selectedCode();
    // Only codes the table holds: a variant typed in place and never found is no code used.
    if (code.isEmpty())
        return;
    const Result<QStringList> entry = m_codes.entry(code);
    if (!entry || entry.value().size() < 2)
        return;
    m_memory.used(code);
}

void IcdCodeScreen::pinSelectedCode()
{
    const QString code = selectedCode();
    if (code.isEmpty())
        return;
    if (m_memory.isPinned(code))
        m_memory.unpin(code);
    else
        m_memory.pin(code);
    const qsizetype row = selectedRow();
    if (m_list->showsAllRows() && m_codes.canFind()) {
        // The pinned lines change at once; the selection stays on the code, wherever it now
        // stands.
        showLeadingLines();
        const int line = m_list->lineOf(row);
        if (line >= 0)
            ui->tvCodes->setCurrentIndex(m_list->index(line, 0));
        showCount();
    }
    namePinFor(code);
}

void IcdCodeScreen::namePinFor(const QString& code)
{
    m_pin->setText(m_memory.isPinned(code) ? QStringLiteral("Unpin")
                                           : QStringLiteral("Pin to the top"));
}

void IcdCodeScreen::showLeadingLines()
{
    QList<TableRowsModel::Leading> lines;
    for (const CodeMemory::Line& line : m_memory.leadingLines()) {
        // The table's own row of the code, the first where the code repeats; a code the table
        // does not hold (another practice's, or gone) is left out.
        for (const qsizetype row : m_codes.find(line.code)) {
            if (m_codes.code(row) != line.code)
                break;
            lines.append({row, line.kind == CodeMemory::Kind::Pinned ? QStringLiteral("Pinned")
                                                                     : QStringLiteral("Recent")});
            break;
        }
    }
    m_list->setLeadingLines(std::move(lines));
}
