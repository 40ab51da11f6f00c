/*
 * Implements the shared text comparison. fold() lowers an ASCII text directly; any other text is
 * decomposed, stripped of combining marks and case folded. words() and compact() both start from
 * fold(), then split on or drop anything that is not a letter or digit. compactStartsWith() walks
 * an ASCII text in place and hands the text to compact() at its first non-ASCII character.
 * prefixWithinOneEdit() tries each kind of one-letter error at the first place where query and
 * word differ.
 */
#include "practice/SearchText.h"

namespace {

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Combining marks are what decomposition splits accents into, so dropping them turns a decomposed
// "é" into "e".
bool isMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

} // namespace

QString SearchText::fold(QStringView text)
{
    // Almost every title is plain ASCII; decomposing those would only cost time at 400,000 rows.
    if (isAscii(text))
        return text.toString().toLower();
    // KD rather than D also splits compatibility forms, such as a ligature, into their plain
    // letters.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!isMark(c))
            bare += c;
    }
    return bare.toCaseFolded();
}

QStringList SearchText::words(QStringView text)
{
    const QString folded = fold(text);
    QStringList words;
    splitFolded(folded, [&words](QStringView word) { words << word.toString(); });
    return words;
}

void SearchText::splitFolded(QStringView folded, const std::function<void(QStringView)>& word)
{
    qsizetype start = -1;
    // The loop runs one past the end so that a word reaching the end is still reported: "ab-c"
    // gives "ab" at i = 2 and "c" at i = 4.
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool inWord = i < folded.size() && folded.at(i).isLetterOrNumber();
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            word(folded.mid(start, i - start));
            start = -1;
        }
    }
}

QString SearchText::compact(QStringView text)
{
    QString folded = fold(text);
    // For example, "H52.1" folds to "h52.1" and then becomes "h521".
    folded.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    return folded;
}

bool SearchText::compactStartsWith(QStringView text, QStringView prefix)
{
    // matched counts the prefix characters met so far; the check at the top of the loop stops once
    // all are met, before a later non-ASCII character can force the slow path.
    qsizetype matched = 0;
    for (const QChar c : text) {
        if (matched == prefix.size())
            return true;
        // A non-ASCII character reached before the prefix is complete sends the whole text through
        // fold(), since folding it may change more than its case.
        if (c.unicode() >= 0x80)
            return compact(text).startsWith(prefix);
        if (!c.isLetterOrNumber())
            continue;
        // For example, text "GW-007" and prefix "gw0": "g" and "w" match, "-" is skipped, and "0"
        // completes the prefix.
        if (c.toLower() != prefix.at(matched))
            return false;
        ++matched;
    }
    // Reached when the text runs out; an empty prefix gives true even for an empty text.
    return matched == prefix.size();
}

qsizetype SearchText::prefixWithinOneEdit(QStringView query, QStringView word)
{
    qsizetype same = 0;
    while (same < query.size() && same < word.size() && query.at(same) == word.at(same))
        ++same;
    // The query is a plain prefix of the word, or the whole word.
    if (same == query.size())
        return same;
    // One edit, made where the two first differ: the rest of the query must then start the
    // rest of the word. A letter too many in the query counts only against a whole word:
    // otherwise "myopia" less its "i" would start "myopathy".
    const auto restStarts = [&](qsizetype inQuery, qsizetype inWord, bool whole) -> qsizetype {
        // Stepping past the end of the word leaves no letter for the edit to apply to.
        if (inWord > word.size())
            return -1;
        const QStringView rest = query.mid(inQuery);
        const QStringView wordRest = word.mid(inWord);
        const bool matches = whole ? wordRest == rest : wordRest.startsWith(rest);
        return matches ? inWord + rest.size() : -1;
    };
    // Replaced letter: skip one in both. For "mydpia" against "myopia", same is 2 and "pia" starts
    // "pia", giving 6.
    const qsizetype replaced = restStarts(same + 1, same + 1, false);
    if (replaced >= 0)
        return replaced;
    const qsizetype extra = restStarts(same + 1, same, true);
    if (extra >= 0)
        return extra;
    // For "myoia" against "myopia", same is 3, and "ia" starts the word's rest after its "p",
    // giving 6.
    const qsizetype missing = restStarts(same, same + 1, false); // a letter left out
    if (missing >= 0)
        return missing;
    // Swapped neighbours: the next two letters match crosswise. For "myoipa" against "myopia", the
    // three tries above fail and "a" after both gives 6.
    if (same + 1 < query.size() && same + 1 < word.size() && query.at(same) == word.at(same + 1) &&
        query.at(same + 1) == word.at(same))
        return restStarts(same + 2, same + 2, false);
    return -1;
}
