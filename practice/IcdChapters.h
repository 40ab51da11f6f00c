#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Where a code stands in ICD-10: its chapter and its block, the fixed ranges of three-character
// categories the classification is published in (chapter VII, "Diseases of the eye and
// adnexa", H00-H59; its block H49-H52). They hold for every practice's list, so they are kept
// here rather than read from the practice database.
namespace IcdChapters {

struct Range
{
    QString first; // "H49"
    QString last;  // "H52"
    QString title;
};

struct Placement
{
    QString chapter; // the chapter's Roman number, "VII"
    Range chapterRange;
    Range block;
};

// The chapter and block of a code written any way ("H52.1", "h521"): by its letter and first
// two digits. Nothing for a text that does not start like an ICD-10 code.
std::optional<Placement> placementOf(QStringView code);

// The three-character category of such a code ("H52" for "h52.1"), or an empty text.
QString categoryOf(QStringView code);

// The range of categories a chapter holds, by its Roman number ("VII": H00-H59), any case.
std::optional<Range> chapterNumbered(QStringView number);

} // namespace IcdChapters
