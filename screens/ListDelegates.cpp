#include "screens/ListDelegates.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

bool FullTextToolTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                        const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !view || !index.isValid() ||
        index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem line = option;
    initStyleOption(&line, index);
    const QStyle* style = view->style();
    // Where the style draws the text, less the margin it keeps on either side, and only as far
    // as the view shows it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QRect shown = style->subElementRect(QStyle::SE_ItemViewItemText, &line, view)
                            .adjusted(margin, 0, -margin, 0)
                            .intersected(view->viewport()->rect());
    const bool cut = line.fontMetrics.horizontalAdvance(line.text) > shown.width();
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
    size.setHeight(m_height);
    return size;
}
