#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

// The one way the find boxes compare text, so a query matches a row the same way in every
// list: case and accents do not count ("Médical" reads as "medical"), and a text is a series
// of words separated by anything that is neither a letter nor a digit.
class SearchText
{
public:
    // Case folded, accents dropped (Unicode decomposition, marks removed), everything else kept.
    static QString fold(QStringView text);
    // The folded words of a text, in order; empty for a text without letters or digits.
    static QStringList words(QStringView text);
    // Calls `word` with each word of a text already folded, in order, without a copy.
    static void splitFolded(QStringView folded, const std::function<void(QStringView)>& word);
    // The folded letters and digits alone, so "H52.1" and "h521" read alike: how codes compare.
    static QString compact(QStringView text);
    // compact(text).startsWith(prefix), for a prefix already compact, without a copy of an
    // ASCII text: how a code column is scanned row by row.
    static bool compactStartsWith(QStringView text, QStringView prefix);

    // Does `word` start with `query` but for one wrong letter (one letter replaced, added,
    // left out, or two neighbours swapped)? The length of the part of `word` that matched, or
    // -1. Both are taken as folded; a plain prefix counts too (no letter wrong). A letter too
    // many counts only where the rest of the query ends the word.
    static qsizetype prefixWithinOneEdit(QStringView query, QStringView word);
};
