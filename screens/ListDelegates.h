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
