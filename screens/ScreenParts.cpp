/*
 * Scales fonts from the application font, appends lines to text documents as paragraphs, cycles
 * keyboard focus through a widget list, and supplies list delegates. FixedRowHeightDelegate
 * inherits the full-text tooltip of FullTextToolTipDelegate and overrides only the row height.
 */
#include "screens/ScreenParts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QHelpEvent>
#include <QStringList>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace ScreenParts {

QFont scaledFont(qreal factor, bool bold)
{
    QFont font = QApplication::font();
    // QFontInfo knows the size in points also when the font was given in pixels.
    font.setPointSizeF(QFontInfo(font).pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

QFont headingFont()
{
    // 22 px beside text of 12 px, as the screens were drawn.
    return scaledFont(22.0 / 12.0, true);
}

void addParagraph(QTextDocument* document, QString line)
{
    // Carriage-return-line-feed pairs are turned into a single break first, so "a\r\nb" gives two
    // paragraphs, not an empty one between them.
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const QStringList paragraphs = line.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // The first paragraph of an empty document fills its existing empty block; inserting a
        // block there would leave a blank first line.
        if (!document->isEmpty())
            cursor.insertBlock();
        cursor.insertText(paragraph);
    }
}

void addParagraphs(QTextDocument* document, const QStringList& lines)
{
    for (const QString& line : lines)
        addParagraph(document, line);
}

bool moveFocus(const QList<QWidget*>& order, bool next)
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || order.isEmpty())
        return false;
    // The focus may sit on a part of a listed widget, such as the line edit inside a combo box, so
    // the first listed ancestor also counts.
    qsizetype at = order.indexOf(focus);
    for (qsizetype i = 0; at < 0 && i < order.size(); ++i) {
        if (order.at(i)->isAncestorOf(focus))
            at = i;
    }
    if (at < 0)
        return false;
    const qsizetype count = order.size();
    for (qsizetype step = 1; step < count; ++step) {
        // The double modulo keeps backward steps in range: at 0 of 4, one step back gives (-1 % 4
        // + 4) % 4 = 3. Steps stop below count, so the focused widget itself is never chosen
        // again.
        QWidget* candidate = order.at(((next ? at + step : at - step) % count + count) % count);
        if (candidate->isVisible() && candidate->isEnabled() &&
            (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // The focus was within the order, so the key counts as handled even when no other widget could
    // take it.
    return true;
}

bool FullTextToolTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                        const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    // Events other than tooltips, and items whose model gives its own tooltip, get the default
    // handling.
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
    // When the text fits, the empty string hides any tooltip already showing.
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
    // Only the height is replaced; the width stays the style's.
    size.setHeight(m_height);
    return size;
}

} // namespace ScreenParts
