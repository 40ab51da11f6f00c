#pragma once

#include <QStyledItemDelegate>

// A list line too narrow for its text (cut off at the view's edge, or elided) shows the whole
// text in its tooltip; a tooltip of the model's own is shown as it is.
class FullTextToolTipDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// List rows of one fixed height, however tall the style would make them.
class FixedRowHeightDelegate : public FullTextToolTipDelegate
{
public:
    FixedRowHeightDelegate(int height, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_height;
};

// Marks what a search matched in each line (TableRowsModel::HighlightRole): those parts of the
// text are drawn bold on a tint of the selection colour.
class HighlightDelegate : public FullTextToolTipDelegate
{
public:
    using FullTextToolTipDelegate::FullTextToolTipDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
