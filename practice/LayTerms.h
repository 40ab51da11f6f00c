#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The patient's words for what the codes say ("short sight" for H52.1 Myopia), so the desk
// finds a code from what it is told. A small list ships with the program (lay-terms.txt beside
// the demo database); the practice may keep its own copy of the file beside its settings file,
// whose terms are added to the shipped ones and replace a shipped term of the same words.
//
// The file has one term a line: its words, "=", then the codes it means, separated by spaces
// or commas. A code stands for itself and every code under it ("H10" is also H10.0 to H10.9),
// and "H25-H26" for every code from H25 to H26 and those under them. Lines starting with '#'
// and blank lines are skipped, as are lines without "=" or without codes.
//
// A practice's file is the practice's to edit, so it is read within bounds: at most kMaxBytes
// of each file and kMaxTerms terms in all, the rest skipped and said once (notes()); a path
// that is not an ordinary file (a FIFO, a device, a folder) is not opened at all.
class LayTerms
{
public:
    static constexpr qsizetype kMaxBytes = 1024 * 1024;
    static constexpr qsizetype kMaxTerms = 20000;

    struct CodeRange
    {
        QString first; // compact and folded, as SearchText::compact gives it: "h25"
        QString last;
    };
    // What was skipped or refused while reading a file, as a value: text/LookupTexts words it.
    struct Note
    {
        enum class Why
        {
            NotOrdinary, // a FIFO, a device or a folder: not opened
            NotRead,     // `detail`: the system's words
            Cut,         // larger than kMaxBytes: only what fits is used
            TooMany,     // more terms than kMaxTerms in all: `skipped` are not used
        };
        Why why = Why::NotRead;
        QString path = {};
        QString detail = {};
        qsizetype skipped = 0;
    };
    struct Term
    {
        QString text;      // as written: "short sight"
        QStringList words; // folded
        QList<CodeRange> codes;
    };

    // Terms from the text of a lay-terms file, added to (or replacing those of) `base`, in time
    // linear in the text.
    static LayTerms parse(QStringView text, LayTerms base = {});
    // The terms of these files, later ones over earlier ones; a missing file adds nothing.
    static LayTerms read(const QStringList& files);
    // The shipped file, then the practice's own copy beside the settings file.
    static QStringList files();

    const QList<Term>& terms() const { return m_terms; }
    // What was skipped or refused while reading (empty: nothing).
    const QList<Note>& notes() const { return m_notes; }
    // Does a term mean the code (compact and folded)?
    static bool means(const Term& term, QStringView compactCode);

private:
    QList<Term> m_terms;
    QList<Note> m_notes;

    // Adds a file's terms; how many the cap left out.
    static qsizetype parseInto(QStringView text, LayTerms& terms);
};
