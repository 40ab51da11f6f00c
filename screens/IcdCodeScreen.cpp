#include "screens/IcdCodeScreen.h"

#include "messageboxes/HandlerGuard.h"
#include "messageboxes/MessageBoxes.h"
#include "platform/PageMemory.h"
#include "practice/CodeMemory.h"
#include "practice/LayTerms.h"
#include "practice/SearchText.h"
#include "screens/FindBox.h"
#include "screens/ListDelegates.h"
#include "screens/ScreenFonts.h"
#include "screens/TableRowsModel.h"
#include "screens/TextBoxes.h"
#include "text/DatabaseTexts.h"
#include "text/LookupTexts.h"
#include "ui_IcdCodeScreen.h"

#include <QAccessible>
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
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

using HandlerGuard::guard;

namespace {
// The list's columns: the code, then its title.
constexpr int kCodeColumn = 0;
// Joins the two codes of a range so that a line never breaks between them.
constexpr QChar kWordJoiner(0x2060);

// The links of the entry's chapter and block: "range:H49-H52".
const QString kRangeScheme = QStringLiteral("range");
} // namespace

IcdCodeScreen::IcdCodeScreen(const PracticeData& practiceData, CodeMemory& memory, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::IcdCodeScreen>()), m_practiceData(practiceData),
      m_memory(memory)
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenFonts::heading());

    // One tab stop past the longer label, so codes and descriptions start in one column.
    ui->redText->setTabStopDistance(
        QFontMetricsF(ui->redText->font()).horizontalAdvance(LookupTexts::selectedCodeLabel()) +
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

    // Several codes may be chosen and copied at once.
    ui->tvCodes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->redText->setOpenLinks(false);
    connect(ui->redText, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { HandlerGuard::run(this, [&] { showRange(link); }); });

    new FindBox(ui->edtFindCode, ui->tvCodes);
    connect(ui->edtFindCode, &QLineEdit::textChanged, this, guard(this, &IcdCodeScreen::narrow));

    auto* copy = new QAction(LookupTexts::copy(), ui->tvCodes);
    copy->setObjectName(QStringLiteral("actCopyCode"));
    copy->setShortcut(QKeySequence::Copy);
    // Only while the list itself has the focus: an edit in place copies its own selection.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, guard(this, &IcdCodeScreen::copySelectedCode));
    ui->tvCodes->addAction(copy);

    m_pin = new QAction(LookupTexts::pin(), ui->tvCodes);
    m_pin->setObjectName(QStringLiteral("actPinCode"));
    m_pin->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    m_pin->setShortcutContext(Qt::WidgetShortcut);
    connect(m_pin, &QAction::triggered, this, guard(this, &IcdCodeScreen::pinSelectedCode));
    // Without a place to keep them, pins would vanish with the program: none are offered.
    if (m_memory.isKept())
        ui->tvCodes->addAction(m_pin);
    ui->tvCodes->setContextMenuPolicy(Qt::ActionsContextMenu);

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
    // A double click opens the code: it counts as used. A single click only looks at it.
    const QModelIndex at = ui->tvCodes->indexAt(mouse->position().toPoint());
    if (type == QEvent::MouseButtonDblClick && at.isValid()) {
        HandlerGuard::run(this, [&] {
            // The node's text as it stands now, edits included.
            remember(at.siblingAtColumn(kCodeColumn).data(Qt::EditRole).toString());
        });
    }
    // A press on empty space below the codes keeps the selected code, as a Windows tree view
    // does, instead of clearing it; the click then shows that code again.
    if (type != QEvent::MouseButtonRelease && !at.isValid())
        return true;
    return QWidget::eventFilter(watched, event);
}

void IcdCodeScreen::listCodes()
{
    // Hundreds of thousands of codes are not listed, nor their search built, again while the
    // table is the one listed.
    const Table* table = m_practiceData.table(PracticeTable::IcdCodes);
    if (table && table == m_codes.table()) {
        m_list->undoEdits();
    } else {
        m_codes = valueOrThrow(IcdCodes::open(m_practiceData));
        // Table order, duplicates kept: the tree mirrors the table row for row.
        m_list->setRows(m_codes.rowCount(), columns());
        ui->edtFindCode->setPlaceholderText(LookupTexts::preparingSearch());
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
    // Until it is built the list is narrowed by looking at every row, which is slow: the desk
    // is told why.
    ui->edtFindCode->setPlaceholderText(LookupTexts::preparingSearch());
    showCount();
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
        ui->edtFindCode->setToolTip(DatabaseTexts::told(built));
        return;
    }
    if (built.value().table() != m_codes.table())
        return;
    m_codes = std::move(built).value();
    ui->edtFindCode->setPlaceholderText(LookupTexts::findCode());
    const QList<LayTerms::Note> notes = m_codes.layTermNotes();
    if (!notes.isEmpty() && !m_toldLayTermNotes) {
        m_toldLayTermNotes = true;
        QStringList lines;
        for (const LayTerms::Note& note : notes)
            lines << LookupTexts::layTermNote(note);
        MessageBoxes::plain(this, lines.join(u'\n'));
    }
    // What was typed while the search was built narrows the list now.
    narrow();
}

void IcdCodeScreen::narrow()
{
    const QString query = ui->edtFindCode->text();
    m_found = {};
    m_guesses.clear();
    if (SearchText::words(query).isEmpty()) {
        m_list->showAllRows();
        if (m_codes.canFind())
            showLeadingLines();
    } else if (!m_codes.canFind() && !m_codes.scansQuickly()) {
        // A look at the codes alone, which is quick: the titles that hold the words, and their
        // order, come with the search a fraction of a second later (searchBuilt). Nothing is
        // listed rather than rows the query does not name.
        m_list->showRows(m_codes.codesStartingWith(query));
    } else {
        // A screenful: as many lines as the list shows at once.
        const int lineHeight =
            std::max(1, ui->tvCodes->sizeHintForRow(0) > 0 ? ui->tvCodes->sizeHintForRow(0)
                                                           : ui->tvCodes->fontMetrics().height());
        const qsizetype screenful =
            std::max<qsizetype>(10, ui->tvCodes->viewport()->height() / lineHeight);
        m_found = m_codes.findRanked(query, screenful);
        for (qsizetype i = m_found.guessesFrom; i < m_found.rows.size(); ++i)
            m_guesses.insert(m_found.rows.at(i));
        m_list->showRows(m_found.rows);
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
    // Until the search is built the list is narrowed by a slow look at every row, or on a
    // large table not at all.
    const bool searching = !m_codes.canFind() && ui->edtFindCode->isEnabled();
    ui->lblCodeCount->setText(
        LookupTexts::codeCount(count, query, searching, searching && !m_codes.scansQuickly()));
    // The count is what a screen reader hears of the find box, and hears again when it
    // changes.
    const QString spoken = ui->lblCodeCount->text();
    if (spoken == m_spokenCount)
        return;
    m_spokenCount = spoken;
    ui->edtFindCode->setAccessibleDescription(spoken);
    ui->lblCodeCount->setAccessibleName(ui->lblCodeCount->text());
    if (QAccessible::isActive()) {
        QAccessibleEvent described(ui->edtFindCode, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
        QAccessibleEvent named(ui->lblCodeCount, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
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
    const auto spoken = [this](qsizetype row) { return spokenLine(row); };
    return {{LookupTexts::codeColumn(), [this](qsizetype row) { return m_codes.code(row); }, true,
             false, marks(&IcdCodes::codeSpans), spoken},
            {LookupTexts::titleColumn(), [this](qsizetype row) { return shownTitle(row); }, false,
             true, marks(&IcdCodes::titleSpans), spoken}};
}

QString IcdCodeScreen::shownTitle(qsizetype row) const
{
    QString title = m_codes.title(row);
    const auto term = m_found.terms.constFind(row);
    if (term != m_found.terms.cend())
        title = LookupTexts::termAndTitle(*term, title);
    if (m_guesses.contains(row))
        title = LookupTexts::didYouMean(title);
    return title;
}

QString IcdCodeScreen::spokenLine(qsizetype row) const
{
    const QString line = m_codes.code(row) + u' ' + shownTitle(row);
    return m_codes.isDivided(row) ? LookupTexts::tooUnspecific(line) : line;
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
    const IcdCodes::Entry entry = valueOrThrow(m_codes.entry(code));
    QStringList paragraphs = LookupTexts::codeEntry(entry);
    // Where the code stands, for a code the table holds.
    if (!entry.titles.isEmpty()) {
        if (const std::optional<IcdCodes::Placement> placement = m_codes.placement(code))
            paragraphs << QString() << LookupTexts::codePlacement(*placement);
    }
    TextBoxes::addParagraphs(ui->redText->document(), paragraphs);
    linkRanges();
}

void IcdCodeScreen::linkRanges()
{
    // "(H00-H59)" on the chapter's line and "H49-H52" at the start of the block's.
    static const QRegularExpression range(QStringLiteral("[A-Z]\\d\\d-[A-Z]\\d\\d"));
    QTextDocument* document = ui->redText->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (!text.startsWith(LookupTexts::chapterLabel() + u'\t') &&
            !text.startsWith(LookupTexts::blockLabel() + u'\t'))
            continue;
        const QRegularExpressionMatch match = range.match(text);
        if (!match.hasMatch())
            continue;
        // A line may break after a hyphen, which split "(H00-" from "H59)"; a word joiner
        // after it keeps the range whole on one line, and it shows as nothing.
        const int start = block.position() + int(match.capturedStart());
        const int hyphen = start + int(match.captured().indexOf(u'-'));
        QTextCursor cursor(block);
        cursor.setPosition(hyphen + 1);
        cursor.insertText(QString(kWordJoiner));
        cursor.setPosition(start);
        cursor.setPosition(int(start + match.capturedLength() + 1), QTextCursor::KeepAnchor);
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(kRangeScheme + u':' + match.captured());
        link.setForeground(ui->redText->palette().link());
        link.setFontUnderline(true);
        link.setToolTip(LookupTexts::listRange(match.captured()));
        cursor.mergeCharFormat(link);
    }
}

void IcdCodeScreen::showRange(const QUrl& link)
{
    if (link.scheme() != kRangeScheme)
        return;
    ui->edtFindCode->setText(link.path());
    ui->edtFindCode->setFocus();
}

void IcdCodeScreen::copySelectedCode()
{
    QModelIndexList selected = ui->tvCodes->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    QStringList codes;
    for (const QModelIndex& index : selected) {
        // The code as edited, the title as the table holds it (without a term or guess).
        const QString code = m_list->text(index.row(), kCodeColumn);
        lines << code + u'\t' + m_codes.title(m_list->tableRow(index.row()));
        codes << code;
    }
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
    for (const QString& code : codes)
        remember(code);
}

QString IcdCodeScreen::selectedCode() const
{
    const QModelIndexList selected = ui->tvCodes->selectionModel()->selectedRows();
    // The node's text as it stands now, edits included.
    return selected.isEmpty() ? QString() : selected.constFirst().data(Qt::EditRole).toString();
}

void IcdCodeScreen::selectionMoved()
{
    // Looking at a code is not using it: only Enter, a double click, copying or pinning is.
    showSelectedCode();
    namePinFor(selectedCode());
}

void IcdCodeScreen::rememberSelectedCode()
{
    remember(selectedCode());
}

void IcdCodeScreen::remember(const QString& code)
{
    // Only codes the table holds: a variant typed in place and never found is no code used.
    if (code.isEmpty())
        return;
    const Result<IcdCodes::Entry> entry = m_codes.entry(code);
    if (!entry || entry.value().titles.isEmpty())
        return;
    // A category with codes under it is not claimed: it would push used codes out.
    if (m_codes.isDivided(code))
        return;
    m_memory.used(code);
}

void IcdCodeScreen::pinSelectedCode()
{
    const QString code = selectedCode();
    if (code.isEmpty())
        return;
    if (m_memory.isPinned(code)) {
        m_memory.unpin(code);
    } else {
        m_memory.pin(code);
        remember(code);
    }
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
    m_pin->setText(m_memory.isPinned(code) ? LookupTexts::unpin() : LookupTexts::pin());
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
            lines.append({row, line.kind == CodeMemory::Kind::Pinned ? LookupTexts::pinned()
                                                                     : LookupTexts::recent()});
            break;
        }
    }
    m_list->setLeadingLines(std::move(lines));
}
