#include "screens/IcdCodeScreen.h"

#include "dialogs/HandlerGuard.h"
#include "practice/IcdCodeIndex.h"
#include "screens/ScreenParts.h"
#include "ui_IcdCodeScreen.h"

#include <QAbstractListModel>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeView>
#include <utility>

using HandlerGuard::guard;

// The codes as top-level nodes of the tree. A real practice database holds tens of thousands
// of codes, so the tree reads them from one list instead of holding an item object per node;
// refilling swaps the whole list in one step. A node's text can be edited in place, as in the
// practice system, and the edited text is what a later click looks up. Edits are kept apart
// from the list as read, so undoing them touches only the edited nodes.
class IcdCodeScreen::CodeList : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setCodes(QStringList codes)
    {
        beginResetModel();
        m_codes = std::move(codes);
        m_edits.clear();
        endResetModel();
    }

    // Every node shows its code as read again.
    void undoEdits()
    {
        const QHash<int, QString> edits = std::exchange(m_edits, {});
        for (auto edit = edits.cbegin(); edit != edits.cend(); ++edit) {
            const QModelIndex node = index(edit.key());
            emit dataChanged(node, node, {Qt::DisplayRole, Qt::EditRole});
        }
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_codes.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_edits.value(index.row(), m_codes.at(index.row()));
        return QVariant();
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole ||
            !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return false;
        m_edits.insert(index.row(), value.toString());
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
               Qt::ItemNeverHasChildren;
    }

private:
    QStringList m_codes;
    QHash<int, QString> m_edits; // row -> text typed in place
};

IcdCodeScreen::IcdCodeScreen(const PracticeData& practiceData, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::IcdCodeScreen>()), m_practiceData(practiceData)
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenParts::headingFont());

    const QFont text = ScreenParts::font(12);
    ui->redText->setFont(text);
    // One tab stop past the longer label, so codes and descriptions start in one column.
    ui->redText->setTabStopDistance(
        QFontMetricsF(text).horizontalAdvance(QStringLiteral("Selected Code:")) + 12);

    m_codes = new CodeList(this);
    ui->tvCodes->setModel(m_codes);

    // Every mouse click in the tree shows the selected code, also on a node already selected
    // or on empty space below the nodes; moving through the codes with the keyboard does not.
    ui->tvCodes->viewport()->installEventFilter(this);
    connect(ui->btnClose, &QPushButton::clicked, this, &IcdCodeScreen::closeRequested);
}

IcdCodeScreen::~IcdCodeScreen() = default;

bool IcdCodeScreen::eventFilter(QObject* watched, QEvent* event)
{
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
    // Tens of thousands of codes are not read again while the table is the one listed.
    const Table* table = m_practiceData.table(PracticeData::IcdCodes);
    if (table && table == m_listedTable) {
        m_codes->undoEdits();
    } else {
        // Table order, duplicates kept: the tree mirrors the table row for row.
        m_codes->setCodes(valueOrThrow(IcdCodeIndex(m_practiceData).codes()));
        m_listedTable = table;
    }
    ui->tvCodes->selectionModel()->clear();
    ui->tvCodes->scrollToTop();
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
    ScreenParts::addParagraphs(ui->redText->document(),
                               valueOrThrow(IcdCodeIndex(m_practiceData).entry(code)));
}
