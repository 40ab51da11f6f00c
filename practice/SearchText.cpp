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
    qsizetype start = -1;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool inWord = i < folded.size() && folded.at(i).isLetterOrNumber();
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            words << folded.mid(start, i - start);
            start = -1;
        }
    }
    return words;
}

QString SearchText::compact(QStringView text)
{
    QString folded = fold(text);
    folded.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    return folded;
}
