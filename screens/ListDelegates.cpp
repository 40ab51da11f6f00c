/*
 * Three item delegates for list views that share one tooltip rule: a line whose text does not fit
 * where it is shown gets the whole text as its tooltip, and a tooltip the model sets itself is
 * left to the default handling. FixedRowHeightDelegate adds a row height that ignores the style,
 * and HighlightDelegate paints the parts of a line named by the model's HighlightRole spans in
 * bold. Lines without spans are painted the default way.
 */
#include "screens/ListDelegates.h"

#include "screens/TableRowsModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

bool FullTextToolTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                        const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    // Any other event, a missing view, an invalid index or a tooltip of the model's own goes to
    // the default handling, so a model tooltip is shown as it is.
    if (event->type() != QEvent::ToolTip || !view || !index.isValid() ||
        index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // A copy filled by initStyleOption has the text, font and metrics the line is painted with.
    QStyleOptionViewItem line = option;
    initStyleOption(&line, index);
    const QStyle* style = view->style();
    // Where the style draws the text, less the margin it keeps on either side, and only as far
    // as the view shows it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // Intersecting with the viewport makes a line that is scrolled partly out of sight count as
    // cut, even when its text rectangle is wide enough.
    const QRect shown = style->subElementRect(QStyle::SE_ItemViewItemText, &line, view)
                            .adjusted(margin, 0, -margin, 0)
                            .intersected(view->viewport()->rect());
    // For example, text 300 pixels wide in a 250-pixel space is cut, and the tooltip shows it
    // whole.
    const bool cut = line.fontMetrics.horizontalAdvance(line.text) > shown.width();
    // Passing an empty string hides any tooltip already up when the text fits; option.rect lets
    // the tooltip go once the mouse leaves this line.
    QToolTip::showText(event->globalPos(), cut ? line.text : QString(), view->viewport(),
                       option.rect);
    event->setAccepted(cut);
    return true;
}

FixedRowHeightDelegate::FixedRowHeightDelegate(int height, QObject* parent)
    : FullTextToolTipDelegate(parent), m_height(height)
{}

QSize FixedRowHeightDelegate::sizeHint(const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only the height is replaced, so the width still comes from the style.
    size.setHeight(m_height);
    return size;
}

void HighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    // The spans come from the search a pool thread built; BackgroundTask's hand-off orders
    // that thread's writes before these reads, visibly to ThreadSanitizer too.
    const auto spans = index.data(TableRowsModel::HighlightRole).value<TableRowsModel::Spans>();
    // Without spans the default painting, with its own eliding, is enough.
    if (spans.isEmpty()) {
        FullTextToolTipDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem line = option;
    initStyleOption(&line, index);
    const QWidget* widget = line.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &line, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // Eliding to the text rectangle less a margin on each side matches where the text is drawn
    // below, at left plus margin.
    const QString text =
        line.fontMetrics.elidedText(line.text, line.textElideMode, textRect.width() - 2 * margin);
    // The style draws the line (background, selection, focus) without its text.
    line.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &line, painter, widget);

    QList<QTextLayout::FormatRange> formats;
    QColor tint = option.palette.color(QPalette::Highlight);
    tint.setAlpha(70);
    for (const auto& [start, length] : spans) {
        // Span positions index the text before eliding. Spans starting past the elided text are
        // dropped, and the others are shortened to fit: with 10 characters left, a span at 8 of
        // length 5 becomes length 2.
        if (start >= text.size())
            continue;
        QTextLayout::FormatRange range;
        range.start = int(start);
        range.length = int(std::min<qsizetype>(length, text.size() - start));
        range.format.setFontWeight(QFont::Bold);
        // Selected lines keep the selection background, so their matches are only bold.
        if (!(option.state & QStyle::State_Selected))
            range.format.setBackground(tint);
        formats << range;
    }
    QTextLayout layout(text, line.font);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    // A very wide line keeps the layout to a single line, and the clip rectangle below cuts
    // whatever runs past the text rectangle.
    textLine.setLineWidth(1e6);
    layout.endLayout();
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setPen(option.palette.color(
        group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(textRect);
    // The line is centred vertically: a 16-pixel line in a 24-pixel rectangle starts 4 pixels
    // below its top.
    const qreal top = textRect.top() + (textRect.height() - textLine.height()) / 2;
    layout.draw(painter, QPointF(textRect.left() + margin, top));
    painter->restore();
}
