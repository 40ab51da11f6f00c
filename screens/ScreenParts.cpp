#include "screens/ScreenParts.h"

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

void addParagraphs(QTextDocument* document, const QStringList& lines)
{
    for (const QString& line : lines)
        addParagraph(document, line);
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
