#include "practice/LayTerms.h"

#include "core/DataFiles.h"
#include "practice/SearchText.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kFileName = QStringLiteral("lay-terms.txt");

} // namespace

LayTerms LayTerms::parse(QStringView text, LayTerms base)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    for (const QStringView line : text.split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        const qsizetype equals = trimmed.indexOf(u'=');
        if (trimmed.isEmpty() || trimmed.startsWith(u'#') || equals < 0)
            continue;
        Term term;
        term.text = trimmed.left(equals).trimmed().toString();
        term.words = SearchText::words(term.text);
        for (const QString& code :
             trimmed.mid(equals + 1).toString().split(separators, Qt::SkipEmptyParts)) {
            const qsizetype dash = code.indexOf(u'-');
            const QString first = SearchText::compact(dash < 0 ? code : code.left(dash));
            const QString last = dash < 0 ? first : SearchText::compact(code.mid(dash + 1));
            if (!first.isEmpty() && !last.isEmpty())
                term.codes.append({first, last});
        }
        if (term.words.isEmpty() || term.codes.isEmpty())
            continue;
        base.m_terms.removeIf([&](const Term& known) { return known.words == term.words; });
        base.m_terms.append(std::move(term));
    }
    return base;
}

LayTerms LayTerms::read(const QStringList& files)
{
    LayTerms terms;
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            terms = parse(QString::fromUtf8(file.readAll()), std::move(terms));
    }
    return terms;
}

QStringList LayTerms::files()
{
    return {DataFiles::locate(kFileName),
            QFileInfo(AppSettings::defaultFilePath()).dir().filePath(kFileName)};
}

bool LayTerms::means(const Term& term, QStringView compactCode)
{
    for (const CodeRange& range : term.codes) {
        if (compactCode.left(range.first.size()) >= range.first &&
            compactCode.left(range.last.size()) <= range.last)
            return true;
    }
    return false;
}
