#pragma once

#include <QFont>
#include <QString>
#include <QStyledItemDelegate>

class QTextDocument;
class Table;

// Small pieces every screen is made of.
namespace ScreenParts {

// The screens' typeface at a pixel size; Qt falls back where Segoe UI is not installed.
QFont font(int pixelSize, bool bold = false);
// The bold heading at the top of a screen.
QFont headingFont();

// A practice table a screen reads. The menu's feature gate keeps screens closed while the
// practice database is off, so a missing table only fails the action, with `what` named.
Table& table(Table* table, const QString& what);

// The index of a column, looked up once per scan; a column the table lacks fails the action
// with "Field 'X' not found".
int column(const Table& table, const QString& name);

// Adds a line as a new paragraph at the end of a text box. A carriage return (or line break)
// inside the line starts a further paragraph, so a trailing one leaves an empty line.
void addParagraph(QTextDocument* document, QString line);

// List rows of one fixed height, however tall the style would make them.
class FixedRowHeightDelegate : public QStyledItemDelegate
{
public:
    FixedRowHeightDelegate(int height, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_height;
};

} // namespace ScreenParts
