#include "screens/ScreenParts.h"

#include "core/Result.h"
#include "database/Table.h"

#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

namespace ScreenParts {

QFont font(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QFont headingFont()
{
    return font(22, true);
}

Table& table(Table* table, const QString& what)
{
    if (!table) {
        throw Failure(QStringLiteral("The %1 table is not available: the practice database is "
                                     "not open in this session.")
                          .arg(what));
    }
    return *table;
}

int column(const Table& table, const QString& name)
{
    return valueOrThrow(table.column(name));
}

void addParagraph(QTextDocument* document, QString line)
{
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const QStringList paragraphs = line.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        if (!document->isEmpty())
            cursor.insertBlock();
        cursor.insertText(paragraph);
    }
}

FixedRowHeightDelegate::FixedRowHeightDelegate(int height, QObject* parent)
    : QStyledItemDelegate(parent), m_height(height)
{}

QSize FixedRowHeightDelegate::sizeHint(const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(m_height);
    return size;
}

} // namespace ScreenParts
