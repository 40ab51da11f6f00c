#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

class QTextDocument;
class QWidget;

// Small pieces every screen is made of.
namespace ScreenParts {

// The application font scaled by `factor`: text that is to stand out, or back, keeps its
// proportion to the rest of the screen whatever size the application font is.
QFont scaledFont(qreal factor, bool bold = false);
// The bold heading at the top of a screen.
QFont headingFont();

// Adds a line as a new paragraph at the end of a text box. A carriage return (or line break)
// inside the line starts a further paragraph, so a trailing one leaves an empty line.
void addParagraph(QTextDocument* document, QString line);
// Adds each line as addParagraph does.
void addParagraphs(QTextDocument* document, const QStringList& lines);

// Moves the keyboard focus from the widget holding it (or holding a part of it) to the next, or
// previous, widget of `order` that is shown, enabled and reached by Tab, wrapping around at the
// ends: a screen's tab order as one cycle. False when the focus is on none of them.
bool moveFocus(const QList<QWidget*>& order, bool next);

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

} // namespace ScreenParts
