/*
 * Appends text to a document paragraph by paragraph, turning carriage returns, alone or before a
 * line feed, into paragraph breaks first.
 */
#include "screens/TextBoxes.h"

#include <QTextCursor>
#include <QTextDocument>

namespace TextBoxes {

void addParagraph(QTextDocument* document, QString line)
{
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const QStringList paragraphs = line.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // An empty document takes the first paragraph into its existing block, so no blank line
        // leads.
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

} // namespace TextBoxes
