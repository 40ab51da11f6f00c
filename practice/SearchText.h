#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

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
    // The folded letters and digits alone, so "H52.1" and "h521" read alike: how codes compare.
    static QString compact(QStringView text);
};
