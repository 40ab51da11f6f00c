/*
 * Reads the files that map a patient's terms to ICD-10 code ranges and answers whether a term
 * covers a code. read() takes each existing path in turn. It refuses anything but a plain file and
 * records failed reads as notes. It reads at most kMaxBytes, cut back to whole lines, and merges
 * every file into one LayTerms through parseInto, so a later file's term replaces an earlier one
 * with the same words. means() is then asked per code.
 */
#include "practice/LayTerms.h"

#include "core/DataFiles.h"
#include "practice/SearchText.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

const QString kFileName = QStringLiteral("lay-terms.txt");

} // namespace

LayTerms LayTerms::parse(QStringView text, LayTerms base)
{
    // The base arrives by value, so the caller's own copy is left as it was; the count of skipped
    // terms is dropped here.
    parseInto(text, base);
    return base;
}

qsizetype LayTerms::parseInto(QStringView text, LayTerms& base)
{
    qsizetype skipped = 0;
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    // Where each term's words stand, so a term written again replaces the one before without
    // a search through all of them: what keeps reading linear in the file.
    QHash<QString, qsizetype> known;
    known.reserve(base.m_terms.size());
    for (qsizetype i = 0; i < base.m_terms.size(); ++i)
        known.insert(base.m_terms.at(i).words.join(u' '), i);
    for (const QStringView line : text.split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        const qsizetype equals = trimmed.indexOf(u'=');
        // Blank lines, lines starting with '#' and lines without '=' carry no term.
        if (trimmed.isEmpty() || trimmed.startsWith(u'#') || equals < 0)
            continue;
        Term term;
        term.text = trimmed.left(equals).trimmed().toString();
        term.words = SearchText::words(term.text);
        for (const QString& code :
             trimmed.mid(equals + 1).toString().split(separators, Qt::SkipEmptyParts)) {
            // A code without a dash is a range from itself to itself; a dash splits it into a
            // first and a last bound.
            const qsizetype dash = code.indexOf(u'-');
            const QString first = SearchText::compact(dash < 0 ? code : code.left(dash));
            const QString last = dash < 0 ? first : SearchText::compact(code.mid(dash + 1));
            if (!first.isEmpty() && !last.isEmpty())
                term.codes.append({first, last});
        }
        // Such a term is dropped without being counted as skipped.
        if (term.words.isEmpty() || term.codes.isEmpty())
            continue;
        const QString key = term.words.join(u' ');
        const auto same = known.constFind(key);
        // A term written again replaces the old one in place even at kMaxTerms; only new terms
        // past the limit are counted.
        if (same != known.cend()) {
            base.m_terms[*same] = std::move(term);
        } else if (base.m_terms.size() >= kMaxTerms) {
            ++skipped;
        } else {
            known.insert(key, base.m_terms.size());
            base.m_terms.append(std::move(term));
        }
    }
    return skipped;
}

LayTerms LayTerms::read(const QStringList& files)
{
    LayTerms terms;
    for (const QString& path : files) {
        const QFileInfo info(path);
        if (path.isEmpty() || !info.exists())
            continue;
        // A FIFO would block the read for good, a device never end: only a plain file is read.
        if (!info.isFile()) {
            terms.m_notes << Note{Note::Why::NotOrdinary, path};
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            terms.m_notes << Note{Note::Why::NotRead, path, file.errorString()};
            continue;
        }
        // One byte past the bound tells whether the file was longer.
        QByteArray bytes = file.read(kMaxBytes + 1);
        const bool cut = bytes.size() > kMaxBytes;
        if (cut) {
            // Up to the last whole line within the bound.
            bytes.truncate(kMaxBytes);
            // With no newline, lastIndexOf gives -1 and the +1 leaves nothing.
            bytes.truncate(bytes.lastIndexOf('\n') + 1);
        }
        const qsizetype skipped = parseInto(QString::fromUtf8(bytes), terms);
        if (cut)
            terms.m_notes << Note{Note::Why::Cut, path};
        if (skipped > 0)
            terms.m_notes << Note{Note::Why::TooMany, path, {}, skipped};
    }
    return terms;
}

QStringList LayTerms::files()
{
    // The data-file location is read first, then the settings folder, whose terms thus win.
    return {DataFiles::locate(kFileName),
            QFileInfo(AppSettings::defaultFilePath()).dir().filePath(kFileName)};
}

bool LayTerms::means(const Term& term, QStringView compactCode)
{
    // Compares the code's prefix at each bound's length: for bounds h49 and h52, code h501 gives
    // h50, which lies between them.
    for (const CodeRange& range : term.codes) {
        if (compactCode.left(range.first.size()) >= range.first &&
            compactCode.left(range.last.size()) <= range.last)
            return true;
    }
    return false;
}
