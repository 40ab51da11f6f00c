/*
 * Tests find-as-you-type over the three practice lists: ICD codes, medical aids and stores. The
 * main fixture is built once in initTestCase from kPractice and loaded into m_data. Other tests
 * build their own fixtures for ranking, found-how details and schemas missing a column. Smaller
 * pieces are tested alone: SearchText folding and one-edit matching, RowPrefixIndex halves joined,
 * highlight spans, and the lay-terms reader with its limits. Most tests compare the row indices
 * find() returns, which are table positions in INSERT order, so kPractice's order is part of every
 * expected list. demoPractice and layTerms read the shipped demo file and lay-terms.txt through
 * DataFiles::locate.
 */
#include "FixtureDatabase.h"
#include "core/DataFiles.h"
#include "database/PracticeData.h"
#include "practice/IcdCodes.h"
#include "practice/LayTerms.h"
#include "practice/MedicalAids.h"
#include "practice/RowPrefixIndex.h"
#include "practice/SearchText.h"
#include "practice/Stores.h"
#include "text/DatabaseTexts.h"
#include "text/LookupTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Find as you type: which rows each list keeps for what is typed, on one small practice file
// whose values keep the types their INSERTs give them, as the drivers deliver them.

namespace {

using Rows = QList<qsizetype>;

// The Codes rows are indexed 0 to 11 as marked, the medical aids 0 to 5 and the stores 0 to 6, in
// the order written. SQLite keeps the type each INSERT gives. So values such as code 521, EDI code
// 4410, branch code 1043 and practice numbers 12.5 and 7012345 reach the lists as numbers and must
// still be searched as text.
const QStringList kPractice = {
    // Codes: duplicates, a NULL title, a NULL code, accents, a code inside a title, a number.
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', 'Myopia')"),        // 0
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.0', 'Hypermetropia')"), // 1
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', NULL)"),            // 2
    QStringLiteral("INSERT INTO Codes_ICD VALUES (NULL, 'No code given')"),    // 3
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('E11.3', 'Type 2 diabetes mellitus with "
                   "diabetic retinopathy')"),                                              // 4
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('H36.0', 'Diabetic retinopathy')"),      // 5
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', 'Myopia')"),                    // 6
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('H44.2', 'Degenerative myopia')"),       // 7
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('E10.3', 'Hyperglycaemia of the eye')"), // 8
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('H16.0', 'Kératite à ulcère')"),         // 9
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('Z01.0', 'Eye exam, see also H52.1')"),  // 10
    QStringLiteral("INSERT INTO Codes_ICD VALUES (521, 'A number')"),                      // 11

    QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName, EDICode) "
                   "VALUES (1042, 'Discovery Health', 'DISC01')"),
    QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName, EDICode) "
                   "VALUES ('B7', 'Bonitas', 'BON-22')"),
    QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName, EDICode) "
                   "VALUES (2001, 'Discovery Health', 'DISC02')"),
    QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName, EDICode) "
                   "VALUES (3003, NULL, 'NUL03')"),
    QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName, EDICode) "
                   "VALUES (4004, 'Ωmega Médical', NULL)"),
    QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName, EDICode) "
                   "VALUES (5005, 'Health Squared', 4410)"),

    QStringLiteral("INSERT INTO Stores (StoreName, BuyingGroup, BranchCode, PracticeNo) VALUES "
                   "('Menlyn Eyecare', 'GW', 'GW-007', '0310442'),"
                   "('Optique Élégance', 'GW', 'B-7', NULL),"
                   "('Menlyn Eyecare', 'OV', 77, '0123'),"
                   "(NULL, 'LT', NULL, NULL),"
                   "('Menlyn Eyecare', 'GW', 1043, 12.5),"
                   "(1042, 'OV', NULL, NULL),"
                   "('Claremont Eyecare', 'GW', 'GW-008', 7012345)"),
};

// Every row from 0 to count - 1.
Rows everyRow(qsizetype count)
{
    Rows rows;
    // A count of zero gives an empty list, which matches a query that finds nothing.
    for (qsizetype row = 0; row < count; ++row)
        rows << row;
    return rows;
}

// Opens the code list and builds its search, so a test can reach a searchable list, or the first
// failure, in one call.
Result<IcdCodes> searchableCodes(const PracticeData& data)
{
    const Result<IcdCodes> codes = IcdCodes::open(data);
    // A failure from open() is returned as it is, so the caller sees open's message rather than
    // one from searchable().
    return codes ? codes.value().searchable() : codes;
}

} // namespace

class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Built once for the whole class. Slots only read m_data, so rows cannot disturb one
        // another.
        QVERIFY(m_db.create(kPractice));
        Result<PracticeData> loaded = PracticeData::load(m_db.settings().database);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
        // Moved out of the Result because the loaded data is kept for every slot.
        m_data = std::move(loaded).value();
    }

    void searchText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("compact");
        // Words are split at anything that is not a letter or digit, lower-cased and stripped of
        // accents; compact is the words run together. For example, "H52.1 GW-007" gives h52, 1,
        // gw, 007 and h521gw007.
        QTest::newRow("accents and case")
            << "Kératite À Ulcère" << QStringList{"keratite", "a", "ulcere"} << "keratiteaulcere";
        QTest::newRow("dots and dashes split")
            << "H52.1 GW-007" << QStringList{"h52", "1", "gw", "007"} << "h521gw007";
        QTest::newRow("apostrophe splits")
            << "Alzheimer's" << QStringList{"alzheimer", "s"} << "alzheimers";
        // The fi ligature and the superscript two fold to their plain forms, so "ﬁbrosis ²" reads
        // as fibrosis and 2.
        QTest::newRow("compatibility forms")
            << "ﬁbrosis ²" << QStringList{"fibrosis", "2"} << "fibrosis2";
        // Letters with no plain form are only lower-cased, so Ω and Ø stay as they are.
        QTest::newRow("letters without a plain form stay")
            << "Ωmega Øre" << QStringList{"ωmega", "øre"} << "ωmegaøre";
        // Text with nothing searchable gives no words and an empty compact form.
        QTest::newRow("no letters or digits") << " .-/ " << QStringList{} << "";
    }

    void searchText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QFETCH(QString, compact);
        QCOMPARE(SearchText::words(text), words);
        QCOMPARE(SearchText::compact(text), compact);
        // The scan of a code column compares in place, as compact() would.
        for (qsizetype n = 0; n <= compact.size(); ++n)
            QVERIFY(SearchText::compactStartsWith(text, QStringView(compact).left(n)));
        // One character past the end is refused, so a query longer than the text never matches.
        QVERIFY(!SearchText::compactStartsWith(text, compact + QLatin1Char('x')));
        if (!compact.isEmpty()) {
            QString wrong = compact;
            // The last character becomes '#', which a compact form never holds since it keeps only
            // letters and digits. This proves the final character is compared too.
            wrong.back() = QLatin1Char('#');
            QVERIFY(!SearchText::compactStartsWith(text, wrong));
        }
    }

    void codes_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Rows>("rows");
        // An empty query, or one of spaces only, lists all 12 rows in table order.
        QTest::newRow("empty shows every row") << "" << everyRow(12);
        QTest::newRow("blank shows every row") << "  " << everyRow(12);
        // Ranked: the code typed, codes starting with it in code order (one code's rows in table
        // order), titles starting with the first word, other titles; shorter titles first, then
        // table order.
        QTest::newRow("code prefix or title word, duplicates and NULL title kept")
            << "h52" << Rows{1, 0, 2, 6, 10};
        QTest::newRow("code with trailing dot") << "H52." << Rows{1, 0, 2, 6, 10};
        // The dot may be left out of a typed code. Row 10 is not found, because its title's words
        // are h52 and 1, and no word starts with h521.
        QTest::newRow("code without its dot") << "H521" << Rows{0, 2, 6};
        QTest::newRow("whole code, also as words of a title") << "h52.1" << Rows{0, 2, 6, 10};
        // "e" starts codes E10.3 (row 8) and E11.3 (row 4), listed in code order. It also starts
        // the title word "Eye" in row 10.
        QTest::newRow("letter alone reads as a code and as a word") << "e" << Rows{8, 4, 10};
        // No code's compact form starts with "hy", so only title words match. "Hypermetropia" (row
        // 1) comes before the longer "Hyperglycaemia of the eye" (row 8).
        QTest::newRow("letters read as a word, not a code") << "hy" << Rows{1, 8};
        // Rows 0 and 6 have titles starting with the word and come first. Row 7 has it as a later
        // word, and row 2, with a NULL title, is never found by words.
        QTest::newRow("word prefix, any case, NULL title never matches") << "MYOP" << Rows{0, 6, 7};
        QTest::newRow("only the start of a word counts") << "opia" << Rows{};
        // Row 5's title starts with the first query word, so it comes before row 4, whose title
        // starts with "Type".
        QTest::newRow("every word must match") << "diab retin" << Rows{5, 4};
        QTest::newRow("word order does not count") << "retin diab" << Rows{5, 4};
        QTest::newRow("one word missing") << "diab myop" << Rows{};
        QTest::newRow("punctuation between words") << "diab-retin," << Rows{5, 4};
        // The same title word "Myopia" satisfies both "my" and "myop"; words need not match
        // distinct title words.
        QTest::newRow("one title word serves two query words") << "my myop" << Rows{0, 6, 7};
        QTest::newRow("accent typed, none stored") << "hypérmetr" << Rows{1};
        QTest::newRow("accent stored, none typed") << "kerat ulc" << Rows{9};
        QTest::newRow("accent and capitals") << "KÉRATITE" << Rows{9};
        QTest::newRow("NULL code: title still found") << "no code" << Rows{3};
        // With a word that is not a code, "h52" is taken as a title word too, so only row 10,
        // which holds both words, is left.
        QTest::newRow("code words with a title word are words only") << "h52 see" << Rows{10};
        // Typed apart, "h" and "52" are not joined back into a code, and no title has a word
        // starting with 52.
        QTest::newRow("code split by a space is words only") << "h 52" << Rows{};
        QTest::newRow("other punctuation makes it words") << "h52,1" << Rows{10};
        // Only the numeric code 521 starts with 52. The H52 codes do not, since codes match from
        // their first character.
        QTest::newRow("numeric code") << "52" << Rows{11};
        QTest::newRow("unknown") << "zz" << Rows{};
        // One letter wrong in a word of five letters or more.
        QTest::newRow("letter replaced") << "myopea" << Rows{0, 6, 7};
        QTest::newRow("letters swapped") << "myoipa" << Rows{0, 6, 7};
        QTest::newRow("letter left out") << "mypia" << Rows{0, 6, 7};
        QTest::newRow("letter too many") << "myopiia" << Rows{0, 6, 7};
        QTest::newRow("one wrong in each of two words") << "diabetis retinopahty" << Rows{5, 4};
        // "myoa" is one letter from "myop", but words under five letters get no allowance.
        QTest::newRow("four letters must be right") << "myoa" << Rows{};
        QTest::newRow("two letters wrong") << "mioepia" << Rows{};
    }

    void codes()
    {
        QFETCH(QString, query);
        QFETCH(Rows, rows);
        // Each row builds the search afresh from the shared m_data.
        const Result<IcdCodes> search = searchableCodes(m_data);
        QVERIFY2(search.ok(), qPrintable(search.message()));
        QCOMPARE(search.value().find(query), rows);
    }

    // Before its search is built the list is narrowed all the same, by a look at every row:
    // never shown whole for a query.
    void codesBeforeTheSearchIsBuilt_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("empty shows every row") << "" << everyRow(12);
        QTest::newRow("a title word") << "MYOP" << Rows{0, 6, 7};
        // Before the search is built, rows come in table order, 0, 1, 2, 6, 10. The built search
        // ranks the same rows as 1, 0, 2, 6, 10.
        QTest::newRow("a code, and a title holding it") << "h52" << Rows{0, 1, 2, 6, 10};
        QTest::newRow("every word") << "diab retin" << Rows{4, 5};
        QTest::newRow("nothing") << "zz" << Rows{};
    }

    void codesBeforeTheSearchIsBuilt()
    {
        QFETCH(QString, query);
        QFETCH(Rows, rows);
        const Result<IcdCodes> codes = IcdCodes::open(m_data);
        QVERIFY2(codes.ok(), qPrintable(codes.message()));
        // The list has not been made searchable yet, but find() must still narrow it.
        QVERIFY(!codes.value().canFind());
        QCOMPARE(codes.value().find(query), rows);
    }

    // The ranking on codes alike enough to need it, and the patient's words.
    void codesRanked_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("codes"); // the codes listed, in order
        // Titles starting with the word come first, shortest first: Myopia (6 characters), Myopic
        // astigmatism (18), then the two Myopathy titles. After them come titles with the word
        // later on: Degenerative myopia (19) before Other specified myopathies (26).
        QTest::newRow("the title starting with the word first, shorter first")
            << "myop" << QStringList{"H52.1", "H52.2", "G72.9", "G73.7", "H44.2", "G72.8"};
        QTest::newRow("exact code, then codes under it in code order")
            << "h52" << QStringList{"H52", "H52.0", "H52.1", "H52.2", "H52.4"};
        QTest::newRow("a code cut short, in code order")
            << "H5"
            << QStringList{"H52", "H52.0", "H52.1", "H52.2", "H52.4", "H53.0", "H53.5", "H57.1"};
        // A block lists the codes from its first to its last, including everything under the last.
        // No H49 code exists in this fixture.
        QTest::newRow("a block") << "H49-H52"
                                 << QStringList{"H52", "H52.0", "H52.1", "H52.2", "H52.4"};
        // An en dash with spaces around it and lower-case codes still read as a range.
        QTest::newRow("a range written loosely")
            << "h52 \u2013 h53"
            << QStringList{"H52", "H52.0", "H52.1", "H52.2", "H52.4", "H53.0", "H53.5"};
        QTest::newRow("a chapter")
            << "H00-H59"
            << QStringList{"H04.1", "H10.3", "H25.9", "H26.9", "H27.0", "H40.1", "H44.2", "H52",
                           "H52.0", "H52.1", "H52.2", "H52.4", "H53.0", "H53.5", "H57.1"};
        // The Roman numeral gives the same list as the range H00-H59 here.
        QTest::newRow("a chapter by its number")
            << "VII"
            << QStringList{"H04.1", "H10.3", "H25.9", "H26.9", "H27.0", "H40.1", "H44.2", "H52",
                           "H52.0", "H52.1", "H52.2", "H52.4", "H53.0", "H53.5", "H57.1"};
        QTest::newRow("a chapter named in small letters")
            << "chapter vi" << QStringList{"G71.0", "G72.8", "G72.9", "G73.7"};
        // A range whose end comes before its start finds nothing, not the codes between.
        QTest::newRow("a range backwards is none") << "H52-H49" << QStringList{};
        // Degenerative myopia (19 characters) comes before Myopic astigmatism (18), though it is
        // longer. "Myopic" is only one letter from "myopia", and an exact word ranks ahead of such
        // a match.
        QTest::newRow("exact words before one letter wrong, however short")
            << "myopia" << QStringList{"H52.1", "H44.2", "H52.2"};
        QTest::newRow("one letter wrong finds Myopia, not myopathies")
            << "myopea" << QStringList{"H52.1", "H44.2"};
        QTest::newRow("lay term") << "short sight" << QStringList{"H52.1"};
        QTest::newRow("lay term, its second word") << "sight" << QStringList{"H52.1"};
        QTest::newRow("lay term, typed in part") << "lazy e" << QStringList{"H53.0"};
        // The term points at category H10, which is not in the table, so the code under it, H10.3,
        // is listed.
        QTest::newRow("lay term for a category") << "pink eye" << QStringList{"H10.3"};
        // Both codes fall in the term's range H25-H26. H26.9 leads because its title starts with
        // the word.
        QTest::newRow("lay term for a range beside a title that says it")
            << "cataract" << QStringList{"H26.9", "H25.9"};
        QTest::newRow("lay term with one letter wrong") << "glaukoma" << QStringList{"H40.1"};
        QTest::newRow("lay term and title word together")
            << "colour blindness" << QStringList{"H53.5"};
        // "short" and "eye" come from two different terms, and neither term nor any title holds
        // both words.
        QTest::newRow("no lay term of other words") << "short eye" << QStringList{};
        QTest::newRow("a plural typed finds the term written singular")
            << "sore eyes" << QStringList{"H57.1"};
        // The lay term's code comes before A54.3, whose title merely holds both words.
        QTest::newRow("a lay term before titles with its words")
            << "eye infection" << QStringList{"H10.3", "A54.3"};
        // H40.1 holds both words exactly. S91.0 follows as a guess, "angle" being one letter from
        // "ankle", even though only one exact row was found.
        QTest::newRow("exact words, then guesses however few")
            << "open angle" << QStringList{"H40.1", "S91.0"};
    }

    void codesRanked()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, codes);
        FixtureDatabase db;
        QVERIFY(db.create({QStringLiteral(
            "INSERT INTO Codes_ICD (ICDCode, ICDDescription) VALUES "
            "('G71.0', 'Muscular dystrophy'), ('G72.9', 'Myopathy, unspecified'), "
            "('H52.1', 'Myopia'), ('G73.7', 'Myopathy in other diseases classified elsewhere'), "
            "('H44.2', 'Degenerative myopia'), ('G72.8', 'Other specified myopathies'), "
            "('H52', 'Disorders of refraction and accommodation'), ('H52.0', 'Hypermetropia'), "
            "('H53.0', 'Amblyopia ex anopsia'), ('H04.1', 'Other disorders of lacrimal gland'), "
            "('H10.3', 'Acute conjunctivitis, unspecified'), "
            "('H25.9', 'Senile cataract, unspecified'), ('H26.9', 'Cataract, unspecified'), "
            "('H27.0', 'Aphakia'), ('H52.4', 'Presbyopia'), "
            "('H53.5', 'Colour vision deficiencies'), ('H52.2', 'Myopic astigmatism'), "
            "('H40.1', 'Primary open-angle glaucoma'), ('A54.3', 'Gonococcal infection of eye'), "
            "('H57.1', 'Ocular pain'), ('S91.0', 'Open wound of ankle')")}));
        Result<PracticeData> loaded = PracticeData::load(db.settings().database);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
        // Each line maps words to a code, a category or a range, as the shipped file does.
        const LayTerms terms = LayTerms::parse(u"short sight = H52.1\n"
                                               u"lazy eye = H53.0\n"
                                               u"pink eye = H10\n"
                                               u"cataract = H25-H26\n"
                                               u"glaucoma = H40\n"
                                               u"colour blindness = H53.5\n"
                                               u"eye infection = H10\n"
                                               u"sore eye = H57.1\n");
        const Result<IcdCodes> search = IcdCodes::open(loaded.value()).value().searchable(terms);
        QVERIFY2(search.ok(), qPrintable(search.message()));
        QStringList found;
        for (const qsizetype row : search.value().find(query))
            found << search.value().code(row);
        QCOMPARE(found, codes);
    }

    // What a search found besides its rows: the guesses after the rest, only while the rest
    // is less than a screenful, and the patient's term each line was found by.
    void codesFoundHow_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("screenful");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("guessesFrom");
        QTest::addColumn<QStringList>("terms"); // per code listed; empty where none
        // guessesFrom is the index in rows where guesses start. Here H40.1 comes from exact words
        // and S91.0 from index 1 on is a guess.
        QTest::newRow("guesses after the words typed")
            << "open angle" << 25 << QStringList{"H40.1", "S91.0"} << 1 << QStringList{"", ""};
        // A screenful of one is already filled by H40.1, so no guesses are added, and guessesFrom
        // equals the number of rows.
        QTest::newRow("no guesses beside a screenful")
            << "open angle" << 1 << QStringList{"H40.1"} << 1 << QStringList{""};
        // Nothing matches exactly, so guesses start at 0.
        QTest::newRow("only guesses")
            << "myopea" << 25 << QStringList{"H52.1", "H44.2"} << 0 << QStringList{"", ""};
        QTest::newRow("the term that found the line")
            << "pink eye" << 25 << QStringList{"H10.3"} << 1 << QStringList{"pink eye"};
        QTest::newRow("the term as written, for a plural typed")
            << "sore eyes" << 25 << QStringList{"H57.1"} << 1 << QStringList{"sore eye"};
        // Two rows fill a screenful of two. Both were found by title words, not lay terms, so
        // neither carries a term.
        QTest::newRow("a title word is no term")
            << "myopia" << 2 << QStringList{"H52.1", "H44.2"} << 2 << QStringList{"", ""};
        // A term matched with one letter wrong is reported as written in the list, not as typed.
        QTest::newRow("a guessed term")
            << "glaukoma" << 25 << QStringList{"H40.1"} << 0 << QStringList{"glaucoma"};
    }

    void codesFoundHow()
    {
        QFETCH(QString, query);
        QFETCH(int, screenful);
        QFETCH(QStringList, codes);
        QFETCH(int, guessesFrom);
        QFETCH(QStringList, terms);
        FixtureDatabase db;
        QVERIFY(db.create({QStringLiteral(
            "INSERT INTO Codes_ICD (ICDCode, ICDDescription) VALUES "
            "('H52.1', 'Myopia'), ('H44.2', 'Degenerative myopia'), "
            "('H10.3', 'Acute conjunctivitis, unspecified'), ('H57.1', 'Ocular pain'), "
            "('H40.1', 'Primary open-angle glaucoma'), ('S91.0', 'Open wound of ankle'), "
            "('H52', 'Disorders of refraction and accommodation')")}));
        Result<PracticeData> loaded = PracticeData::load(db.settings().database);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
        const Result<IcdCodes> search =
            IcdCodes::open(loaded.value())
                .value()
                .searchable(LayTerms::parse(u"pink eye = H10\nsore eye = H57.1\nglaucoma = H40\n"));
        QVERIFY2(search.ok(), qPrintable(search.message()));
        const IcdCodes::Found found = search.value().findRanked(query, screenful);
        QStringList listed;
        QStringList termsListed;
        for (const qsizetype row : found.rows) {
            listed << search.value().code(row);
            // Rows found without a term give an empty string here, which matches the empty entries
            // in the expected column.
            termsListed << found.terms.value(row);
        }
        QCOMPARE(listed, codes);
        QCOMPARE(found.guessesFrom, qsizetype(guessesFrom));
        QCOMPARE(termsListed, terms);
        // A category with codes under it is too unspecific to claim; the codes under it are not.
        const auto rowOf = [&](const QString& code) {
            for (qsizetype row = 0; row < search.value().rowCount(); ++row) {
                if (search.value().code(row) == code)
                    return row;
            }
            return qsizetype(-1);
        };
        // H52 has codes under it in the fixture, such as H52.1. H52.1 and H57.1 have none.
        QVERIFY(search.value().isDivided(rowOf(QStringLiteral("H52"))));
        QVERIFY(!search.value().isDivided(rowOf(QStringLiteral("H52.1"))));
        QVERIFY(!search.value().isDivided(rowOf(QStringLiteral("H57.1"))));
    }

    // The demo practice with the shipped lay terms, as the desk meets them first.
    void demoPractice_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("first"); // the code listed first
        QTest::newRow("a title word") << "myop"
                                      << "H52.1";
        QTest::newRow("a code, its category first") << "h52"
                                                    << "H52";
        QTest::newRow("one letter wrong") << "myopea"
                                          << "H52.1";
        QTest::newRow("short sight") << "short sight"
                                     << "H52.1";
        QTest::newRow("long sight") << "long sight"
                                    << "H52.0";
        QTest::newRow("lazy eye") << "lazy eye"
                                  << "H53.0";
        QTest::newRow("dry eye") << "dry eye"
                                 << "H04.1";
        QTest::newRow("floaters") << "floaters"
                                  << "H43.3";
        QTest::newRow("colour blindness") << "colour blindness"
                                          << "H53.5";
        // What patients say at the desk, as they say it: one word or two, plural or not.
        const QList<std::pair<const char*, const char*>> said = {
            {"itchy eyes", "H01.0"},
            {"itchy", "H01.0"},
            {"scratched eye", "S05.0"},
            {"black eye", "S00.1"},
            {"sore eyes", "H57.1"},
            {"twitching eyelid", "G24.5"},
            {"crossed eyes", "H50.5"},
            {"tunnel vision", "H53.4"},
            {"something in my eye", "T15.0"},
            {"foreign body", "T15.0"},
            {"bloodshot eyes", "H11.3"},
            {"bloodshot", "H11.3"},
            {"shortsighted", "H52.1"},
            {"short sighted", "H52.1"},
            {"eye strain", "H53.1"},
            {"night blindness", "H53.6"},
            {"halos", "H53.1"},
            {"flashes", "H53.1"},
            {"eye infection", "H10"},
            {"pink eye", "H10"},
        };
        for (const auto& [query, code] : said)
            QTest::newRow(query) << query << code;
        QTest::newRow("a code cut short, in code order") << "h5"
                                                         << "H50";
        QTest::newRow("a block, in code order") << "H49-H52"
                                                << "H49";
        QTest::newRow("a chapter by its number") << "VII"
                                                 << "H00";
    }

    void demoPractice()
    {
        QFETCH(QString, query);
        QFETCH(QString, first);
        DatabaseSettings settings;
        // Called without a program folder, so the demo file is looked for wherever the running
        // test finds its data.
        settings.sqliteFile = DataFiles::locate(QStringLiteral("practice-demo.sqlite"));
        const Result<PracticeData> demo = PracticeData::load(settings);
        QVERIFY2(demo.ok(), qPrintable(demo.message()));
        const Result<IcdCodes> codes =
            IcdCodes::open(demo.value())
                .value()
                .searchable(LayTerms::read({DataFiles::locate(QStringLiteral("lay-terms.txt"))}));
        QVERIFY2(codes.ok(), qPrintable(codes.message()));
        const QList<qsizetype> found = codes.value().find(query);
        // Only the first row is checked; the rest of the order is left to the ranking tests.
        QVERIFY(!found.isEmpty());
        QCOMPARE(codes.value().code(found.first()), first);
        // The placement of a code gives the category it sits under and that category's title,
        // taken from the demo table.
        const std::optional<IcdCodes::Placement> placement =
            codes.value().placement(QStringLiteral("H52.1"));
        QVERIFY(placement);
        QCOMPARE(placement->category, QStringLiteral("H52"));
        QCOMPARE(placement->categoryTitle,
                 QStringLiteral("Disorders of refraction and accommodation"));
    }

    // A practice's lay-terms file is read within bounds, and what is skipped or refused is
    // said.
    void layTermsFileBounds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("terms");
        QTest::addColumn<QString>("note"); // what the one note says in part; empty: none
        QTest::newRow("within bounds") << "small" << 2 << "";
        // The file holds more than the cap, so exactly kMaxTerms are kept, with one note saying
        // the rest are not used.
        QTest::newRow("more terms than taken")
            << "many" << int(LayTerms::kMaxTerms) << "are not used";
        // -1 means the count is only bounded, not exact.
        QTest::newRow("larger than taken") << "large" << -1 << "larger than 1 MB";
        // A folder, and on Unix a FIFO, yield no terms and one note. The FIFO row needs mkfifo,
        // hence the Unix guard.
        QTest::newRow("a folder") << "folder" << 0 << "not an ordinary file";
#ifdef Q_OS_UNIX
        QTest::newRow("a FIFO") << "fifo" << 0 << "not an ordinary file";
#endif
    }

    void layTermsFileBounds()
    {
        QFETCH(QString, kind);
        QFETCH(int, terms);
        QFETCH(QString, note);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("lay-terms.txt"));
        QByteArray text = "short sight = H52.1\nlazy eye = H53.0\n";
        // Two lines are already in text, so for "many" the size test can never pass, since text is
        // never empty at 0. That loop ends after kMaxTerms + 5 numbered terms. For "large", only
        // the size counts, and the 80-letter filler brings the file past 1,100,000 bytes.
        if (kind == QLatin1String("many") || kind == QLatin1String("large")) {
            // Each term its own words: the cap counts terms, not lines.
            for (int i = 0; text.size() <= (kind == QLatin1String("large") ? 1100000 : 0) ||
                            (kind == QLatin1String("many") && i < LayTerms::kMaxTerms + 5);
                 ++i)
                text +=
                    "term number " + QByteArray::number(i) +
                    (kind == QLatin1String("large") ? ' ' + QByteArray(80, 'x') : QByteArray()) +
                    " = H52.1\n";
        }
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("lay-terms.txt")));
        } else if (kind == QLatin1String("fifo")) {
#ifdef Q_OS_UNIX
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(text), text.size());
        }
        // read() takes a list of files; this test passes just one.
        const LayTerms read = LayTerms::read({path});
        if (terms >= 0)
            QCOMPARE(read.terms().size(), qsizetype(terms));
        else
            QVERIFY(read.terms().size() > 2 && read.terms().size() < LayTerms::kMaxTerms);
        if (note.isEmpty()) {
            QCOMPARE(read.notes().size(), 0);
        } else {
            QCOMPARE(read.notes().size(), 1);
            QCOMPARE(read.notes().constFirst().path, path);
            const QString said = LookupTexts::layTermNote(read.notes().constFirst());
            QVERIFY2(said.contains(note), qPrintable(said));
            // The note names the file in native separators, as the desk's system writes paths.
            QVERIFY(said.contains(QDir::toNativeSeparators(path)));
        }
        // Written again further on, a term replaces the one before in its place.
        const LayTerms again = LayTerms::parse(u"lazy eye = H53.1\nshort  Sight = H52.2\n", read);
        if (read.terms().size() >= 2) {
            QCOMPARE(again.terms().size(), read.terms().size());
            QCOMPARE(again.terms().at(0).text, QStringLiteral("short  Sight"));
            QVERIFY(LayTerms::means(again.terms().at(1), u"h531"));
        }
    }

    // An index read in two halves and joined is the index read at once, wherever the halves
    // meet.
    void prefixIndexJoinsHalves()
    {
        // Some rows have no keys, and row 3 repeats "zeta", so a join must handle empty rows and
        // duplicate keys.
        const QList<QStringList> rows = {
            {"myopia"},   {"hyper", "myopia"}, {}, {"zeta", "alpha", "zeta"}, {"alpha"},
            {"myopathy"}, {"beta", "myopia"},  {}, {"alpha", "omega"},
        };
        const auto build = [&](qsizetype from, qsizetype to) {
            RowPrefixIndex::Builder builder(true);
            for (qsizetype row = from; row < to; ++row) {
                for (const QString& key : rows.at(row))
                    builder.add(row, key);
            }
            // finish() is given the full row count, even for a half that covers fewer rows.
            return builder.finish(rows.size());
        };
        const RowPrefixIndex whole = build(0, rows.size());
        // Every split point from 0 to 9 is tried, including an empty first or second half.
        for (qsizetype half = 0; half <= rows.size(); ++half) {
            const RowPrefixIndex joined =
                RowPrefixIndex::joined(build(0, half), build(half, rows.size()), rows.size());
            QCOMPARE(joined.keyCount(), whole.keyCount());
            for (qsizetype k = 0; k < whole.keyCount(); ++k) {
                QCOMPARE(joined.key(k), whole.key(k));
                const std::span<const int> got = joined.rowsOfKeys(k, k + 1);
                const std::span<const int> want = whole.rowsOfKeys(k, k + 1);
                QCOMPARE(QList<int>(got.begin(), got.end()), QList<int>(want.begin(), want.end()));
            }
            for (qsizetype row = 0; row < rows.size(); ++row)
                QCOMPARE(joined.firstKey(row), whole.firstKey(row));
        }
        // Keys come in sorted order, and each key's rows in row order. "myopathy" sorts before
        // "myopia", so row 5 comes first, then rows 0, 1 and 6.
        QCOMPARE(QList<int>(whole.rowsWithPrefix(u"my").begin(), whole.rowsWithPrefix(u"my").end()),
                 QList<int>({5, 0, 1, 6}));
        // Row 2 has no keys, so it has no first key.
        QCOMPARE(whole.firstKey(2), qsizetype(-1));
    }

    void oneLetterWrong_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("word");
        // For example, "retinapa" against "retinopathy" matches 8 characters, "retinopa", with one
        // letter replaced.
        QTest::addColumn<int>("matched"); // how much of the word matched; -1: no match
        QTest::newRow("prefix") << "myop"
                                << "myopia" << 4;
        QTest::newRow("replaced") << "myopea"
                                  << "myopia" << 6;
        QTest::newRow("replaced, word goes on") << "retinapa"
                                                << "retinopathy" << 8;
        QTest::newRow("swapped") << "myoipa"
                                 << "myopia" << 6;
        QTest::newRow("left out") << "mypia"
                                  << "myopia" << 6;
        QTest::newRow("too many, whole word") << "myopiia"
                                              << "myopia" << 6;
        // A single extra letter after the whole word still counts as the whole word matched.
        QTest::newRow("too many at the end") << "myopiax"
                                             << "myopia" << 6;
        // Matching "myopia" against "myopathy" needs more than one change, so it is no match.
        QTest::newRow("too many, word goes on") << "myopia"
                                                << "myopathy" << -1;
        QTest::newRow("two wrong") << "mxopea"
                                   << "myopia" << -1;
        // Two extra letters go past the single change allowed.
        QTest::newRow("word too short") << "myopiaxx"
                                        << "myopia" << -1;
    }

    void oneLetterWrong()
    {
        QFETCH(QString, query);
        QFETCH(QString, word);
        QFETCH(int, matched);
        QCOMPARE(SearchText::prefixWithinOneEdit(query, word), qsizetype(matched));
    }

    void highlights_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isCode");
        // A span is a start and a length in the text as shown, accents and dots included.
        QTest::addColumn<QList<IcdCodes::Span>>("spans");
        using Spans = QList<IcdCodes::Span>;
        // The typed "h521" covers all five characters of "H52.1", dot included.
        QTest::newRow("code prefix across the dot") << "h521"
                                                    << "H52.1" << true << Spans{{0, 5}};
        QTest::newRow("code prefix") << "H5"
                                     << "H52.1" << true << Spans{{0, 2}};
        QTest::newRow("code not matched") << "H53"
                                          << "H52.1" << true << Spans{};
        // A query with a space is words, not a code, so a code column gets no span.
        QTest::newRow("words are no code") << "h52 x"
                                           << "H52.1" << true << Spans{};
        // Spans come in text order, whatever order the words were typed in: "Diab" at 0 for 4 and
        // "retin" at 9 for 5.
        QTest::newRow("title words, any order")
            << "retin diab"
            << "Diabetic retinopathy" << false << Spans{{0, 4}, {9, 5}};
        QTest::newRow("accented word") << "kerat"
                                       << "Kératite à ulcère" << false << Spans{{0, 5}};
        // A word matched with one letter wrong is marked whole, "myopia" at 13 for 6, not just up
        // to the letter that differs.
        QTest::newRow("one letter wrong") << "myopea"
                                          << "Degenerative myopia" << false << Spans{{13, 6}};
        QTest::newRow("nothing") << "zz"
                                 << "Myopia" << false << Spans{};
    }

    void highlights()
    {
        QFETCH(QString, query);
        QFETCH(QString, text);
        QFETCH(bool, isCode);
        QFETCH(QList<IcdCodes::Span>, spans);
        QCOMPARE(isCode ? IcdCodes::codeSpans(query, text) : IcdCodes::titleSpans(query, text),
                 spans);
    }

    // The shipped list has the words the desk hears most; the practice's copy adds to it and
    // replaces a term of the same words.
    void layTerms_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withPracticeCopy");
        QTest::addColumn<bool>("means");
        // Codes are given as compact lower-case text, the form means() is called with here.
        // "cataract" appears twice because its range covers both h259 and h264.
        const QList<std::pair<const char*, const char*>> shipped = {
            {"short sight", "h521"},      {"long sight", "h520"},  {"lazy eye", "h530"},
            {"dry eye", "h041"},          {"pink eye", "h103"},    {"floaters", "h433"},
            {"squint", "h502"},           {"cataract", "h259"},    {"cataract", "h264"},
            {"glaucoma", "h401"},         {"astigmatism", "h522"}, {"presbyopia", "h524"},
            {"colour blindness", "h535"},
        };
        for (const auto& [term, code] : shipped)
            QTest::newRow(term) << term << code << false << true;
        // h27 lies past the end of the cataract range, so the term must not mean it.
        QTest::newRow("a range ends where it says") << "cataract"
                                                    << "h27" << false << false;
        // The practice copy's "Short  Sight" folds to the same words as the shipped term and
        // replaces it.
        QTest::newRow("replaced by the practice") << "short sight"
                                                  << "h522" << true << true;
        QTest::newRow("no longer the shipped code") << "short sight"
                                                    << "h521" << true << false;
        QTest::newRow("added by the practice") << "eye test"
                                               << "z010" << true << true;
        QTest::newRow("shipped terms kept beside") << "lazy eye"
                                                   << "h530" << true << true;
    }

    void layTerms()
    {
        QFETCH(QString, term);
        QFETCH(QString, code);
        QFETCH(bool, withPracticeCopy);
        QFETCH(bool, means);
        const QString shipped = DataFiles::locate(QStringLiteral("lay-terms.txt"));
        QVERIFY2(QFileInfo::exists(shipped), qPrintable(shipped));
        QTemporaryDir dir;
        const QString own = dir.filePath(QStringLiteral("lay-terms.txt"));
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The practice copy holds a comment line and a line without '='. The terms around them
        // must still be read.
        file.write("# the practice's own\nShort  Sight = H52.2\neye test = Z01.0\nbroken line\n");
        file.close();
        const LayTerms terms =
            LayTerms::read(withPracticeCopy ? QStringList{shipped, own} : QStringList{shipped});
        const QStringList words = SearchText::words(term);
        const auto found =
            std::find_if(terms.terms().begin(), terms.terms().end(),
                         [&](const LayTerms::Term& known) { return known.words == words; });
        QVERIFY2(found != terms.terms().end(), qPrintable(term));
        QCOMPARE(LayTerms::means(*found, code), means);
    }

    // The list's two columns, as the full list shows them.
    void codesWithTitles()
    {
        const Result<IcdCodes> search = searchableCodes(m_data);
        QVERIFY2(search.ok(), qPrintable(search.message()));
        QCOMPARE(search.value().rowCount(), 12);
        QCOMPARE(search.value().code(0), QStringLiteral("H52.1"));
        // A NULL code shows as an empty string, and the numeric code 521 shows as text.
        QCOMPARE(search.value().code(3), QString());
        QCOMPARE(search.value().code(11), QStringLiteral("521"));
        QCOMPARE(search.value().title(2), QString());
        QCOMPARE(search.value().title(9), QStringLiteral("Kératite à ulcère"));
    }

    void medicalAids_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("firstOpens"); // the key of the first row shown
        // firstOpens is the key of the first row shown. A numeric key such as 1042 comes back as
        // text.
        QTest::newRow("empty shows every row") << "" << everyRow(6) << "1042";
        QTest::newRow("name words") << "heal" << Rows{0, 2, 5} << "1042";
        QTest::newRow("several name words") << "squ HEALTH" << Rows{5} << "5005";
        QTest::newRow("accents") << "medic" << Rows{4} << "4004";
        // "disc" starts both a name word and the EDI codes of rows 0 and 2.
        QTest::newRow("EDI code and name words alike") << "disc" << Rows{0, 2} << "1042";
        // The EDI code picks row 2 alone, though row 0 shares its name.
        QTest::newRow("EDI code of one of two aids of a name: that very aid")
            << "disc02" << Rows{2} << "2001";
        // The hyphen in BON-22 is ignored, whether or not the query types it.
        QTest::newRow("EDI code, punctuation ignored") << "bon22" << Rows{1} << "B7";
        QTest::newRow("EDI code, punctuation typed") << "BON-2" << Rows{1} << "B7";
        QTest::newRow("numeric EDI code") << "441" << Rows{5} << "5005";
        QTest::newRow("EDI code of a NULL name") << "nul" << Rows{3} << "3003";
        // "22" occurs inside BON-22 but not at its start, so nothing is found.
        QTest::newRow("EDI code matches from its start only") << "22" << Rows{} << QString();
    }

    void medicalAids()
    {
        QFETCH(QString, query);
        QFETCH(Rows, rows);
        QFETCH(QString, firstOpens);
        const Result<MedicalAids> aids = MedicalAids::read(m_data);
        QVERIFY2(aids.ok(), qPrintable(aids.message()));
        const Rows found = aids.value().find(query);
        QCOMPARE(found, rows);
        // With no rows found there is nothing to open.
        if (found.isEmpty())
            return;
        // A row found opens itself, whatever other rows share its name.
        const Result<MedicalAidDetails> details = aids.value().details(found.first());
        QVERIFY2(details.ok(), qPrintable(details.message()));
        // A missing key compares as an empty string.
        QCOMPARE(details.value().key.value_or(QString()), firstOpens);
    }

    void stores_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        // The group filter keeps rows 0, 1, 4 and 6 in table order, and duplicate names stay.
        QTest::newRow("empty shows the group")
            << "GW"
            << ""
            << QStringList{"Menlyn Eyecare", "Optique Élégance", "Menlyn Eyecare",
                           "Claremont Eyecare"};
        QTest::newRow("name words, duplicates kept")
            << "GW"
            << "eye" << QStringList{"Menlyn Eyecare", "Menlyn Eyecare", "Claremont Eyecare"};
        QTest::newRow("accents") << "GW"
                                 << "ELEG" << QStringList{"Optique Élégance"};
        // "gw00" starts the compact forms of both GW-007 and GW-008.
        QTest::newRow("branch code, punctuation ignored")
            << "GW"
            << "gw00" << QStringList{"Menlyn Eyecare", "Claremont Eyecare"};
        QTest::newRow("branch code with a space") << "GW"
                                                  << "GW 008" << QStringList{"Claremont Eyecare"};
        QTest::newRow("short branch code") << "GW"
                                           << "b-7" << QStringList{"Optique Élégance"};
        // "104" starts the branch code 1043, stored as a number.
        QTest::newRow("numeric branch code") << "GW"
                                             << "104" << QStringList{"Menlyn Eyecare"};
        // '0310442' was inserted as text, so its leading zero is kept and "031" matches.
        QTest::newRow("practice number with a leading zero")
            << "GW"
            << "031" << QStringList{"Menlyn Eyecare"};
        QTest::newRow("numeric practice number") << "GW"
                                                 << "7012" << QStringList{"Claremont Eyecare"};
        QTest::newRow("other group's store stays out") << "OV"
                                                       << "menlyn" << QStringList{"Menlyn Eyecare"};
        // Under OV, the GW branch codes are out of reach, and OV's own codes, 77 and NULL, do not
        // start with "gw".
        QTest::newRow("branch code of another group") << "OV"
                                                      << "gw" << QStringList{};
        // A name stored as the number 1042 is both searched and shown as text.
        QTest::newRow("numeric name") << "OV"
                                      << "1042" << QStringList{"1042"};
        // The LT store has a NULL name, which shows as an empty string.
        QTest::newRow("NULL name shows empty") << "LT"
                                               << "" << QStringList{""};
        // The group is compared exactly, so "gw" finds no GW store.
        QTest::newRow("group code compares exactly") << "gw"
                                                     << "" << QStringList{};
        QTest::newRow("no group: every group's stores")
            << ""
            << "menlyn" << QStringList{"Menlyn Eyecare", "Menlyn Eyecare", "Menlyn Eyecare"};
        QTest::newRow("no group: a branch code of any group")
            << ""
            << "gw 008" << QStringList{"Claremont Eyecare"};
    }

    void stores()
    {
        QFETCH(QString, group);
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        const Result<Stores> stores = Stores::read(m_data);
        QVERIFY2(stores.ok(), qPrintable(stores.message()));
        QStringList found;
        for (const qsizetype row : stores.value().find(query, group))
            found << stores.value().name(row);
        QCOMPARE(found, shown);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("ICD title") << "Codes_ICD"
                                   << "ICDDescription"
                                   << "Field 'ICDDescription' not found";
        QTest::newRow("EDI code") << "Sec_MedicalAid"
                                  << "EDICode"
                                  << "Field 'EDICode' not found";
        QTest::newRow("practice number") << "Stores"
                                         << "PracticeNo"
                                         << "Field 'PracticeNo' not found";
    }

    void failures()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, message);
        FixtureDatabase db;
        // The standard schema without one column, and with no rows.
        QVERIFY(db.create(FixtureDatabase::standardSchemaWithout(table, column), {}));
        Result<PracticeData> loaded = PracticeData::load(db.settings().database);
        // Loading still succeeds; the missing column only shows when the list that needs it is
        // read.
        QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
        const PracticeData& data = loaded.value();
        QString failure;
        // The code list fails through searchableCodes. The aids and stores read succeed, but carry
        // the failure in cannotFind().
        if (table == QLatin1String("Codes_ICD"))
            failure = DatabaseTexts::told(searchableCodes(data));
        else if (table == QLatin1String("Sec_MedicalAid"))
            failure = DatabaseTexts::told(MedicalAids::read(data).value().cannotFind());
        else
            failure = DatabaseTexts::told(Stores::read(data).value().cannotFind());
        QCOMPARE(failure, message);

        // Default-constructed data makes every list fail to read.
        const PracticeData none;
        QVERIFY(!searchableCodes(none).ok());
        QVERIFY(!MedicalAids::read(none).ok());
        QVERIFY(!Stores::read(none).ok());
    }

private:
    // Kept as a member so the fixture lives as long as m_data, which was loaded from it.
    FixtureDatabase m_db;
    PracticeData m_data;
};

QTEST_GUILESS_MAIN(TestFind)
#include "tst_find.moc"
