#pragma once

#include <QString>
#include <QStringList>

class QTextDocument;

// Filling the read-only text boxes that show details.
namespace TextBoxes {

// Adds a line as a new paragraph at the end of a text box. A carriage return (or line break)
// inside the line starts a further paragraph, so a trailing one leaves an empty line.
void addParagraph(QTextDocument* document, QString line);
// Adds each line as addParagraph does.
void addParagraphs(QTextDocument* document, const QStringList& lines);

} // namespace TextBoxes
