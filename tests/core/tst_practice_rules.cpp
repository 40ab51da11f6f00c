/*
 * Builds small practice databases from INSERT statements and loads them through PracticeData. It
 * then checks the lookup rules that turn rows into screen lines and texts: medical aid lists and
 * details, stores by group and their details, ICD-10 code entries and placement, and the failures
 * reported when a column or the whole database is missing. Each test creates a Loaded, reads
 * MedicalAids, Stores or IcdCodes from its data, and formats the result with LookupTexts. Each
 * data-driven test pairs a _data slot with the slot of the same name, which QFETCHes that slot's
 * columns row by row.
 */
#include "FixtureDatabase.h"
#include "database/PracticeData.h"
#include "practice/IcdChapters.h"
#include "practice/IcdCodes.h"
#include "practice/MedicalAids.h"
#include "practice/Stores.h"
#include "text/DatabaseTexts.h"
#include "text/LookupTexts.h"

#include <QSet>
#include <QTest>
#include <optional>

// The rules behind every list and detail the screens show, on small practice files made for
// each case. Values keep the type each INSERT gives them, so numbers and NULLs arrive as the
// drivers deliver them.

namespace {

using OptionalText = std::optional<QString>;

// A medical aid row whose detail columns all read "<tag> <column>".
QString aidRow(const QString& key, const QString& name, const QString& tag)
{
    // The columns start with the key and name, then one per entry of MedicalAids::detailColumns(),
    // in that order, so columns and values stay in step.
    QStringList columns = {QStringLiteral("MedicalAidKey"), QStringLiteral("MedicalAidName")};
    // The key and name go in as ready SQL literals: a quoted text, a bare number or NULL. This is
    // how kAids gets numeric, text and NULL keys.
    QStringList values = {key, name};
    for (const QString& column : MedicalAids::detailColumns()) {
        columns << column;
        // Each detail value is the quoted literal "tag column". For example, tag A and column
        // EDICode give 'A EDICode', which is why the list test expects "EDI code A EDICode".
        values << QStringLiteral("'%1 %2'").arg(tag, column);
    }
    return QStringLiteral("INSERT INTO Sec_MedicalAid (%1) VALUES (%2)")
        .arg(columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
}

// Expected detail fields for a row built by aidRow with the same tag: the same "tag column" texts
// in detailColumns order, without the SQL quotes.
QStringList aidFields(const QString& tag)
{
    QStringList fields;
    for (const QString& column : MedicalAids::detailColumns())
        fields << tag + QLatin1Char(' ') + column;
    return fields;
}

// The values are a raw SQL value list in the column order written here. StoreAdress is spelled as
// the schema names it, which the failure test relies on.
QString storeRow(const QString& values)
{
    return QStringLiteral("INSERT INTO Stores (StoreName, BuyingGroup, IsActive, BranchCode, "
                          "PracticeNo, StoreAdress) VALUES (%1)")
        .arg(values);
}

// A practice file with these rows, loaded as the program loads it.
struct Loaded
{
    FixtureDatabase db;
    PracticeData data;

    // Returns false if the fixture cannot be created or PracticeData cannot load it, so each
    // caller wraps it in QVERIFY. On a load failure the message is logged first, so the test
    // output says why.
    bool load(const QStringList& rows,
              const QStringList& schema = FixtureDatabase::standardSchema())
    {
        if (!db.create(schema, rows))
            return false;
        Result<PracticeData> loaded = PracticeData::load(db.settings().database);
        if (!loaded) {
            qWarning("%s", qPrintable(loaded.message()));
            return false;
        }
        // The value is moved out of the Result, which is an rvalue here.
        data = std::move(loaded).value();
        return true;
    }
};

// Row indices matter to the detail tests. Row 0 has key 1042; row 1 has a text key; row 2 repeats
// row 0's name under another key; row 3 has a NULL key; row 4 shares row 0's key under another
// name; row 5 has a NULL name; row 6 has a non-ASCII name.
const QStringList kAids = {
    aidRow(QStringLiteral("1042"), QStringLiteral("'Discovery Health'"), QStringLiteral("A")),
    aidRow(QStringLiteral("'B7'"), QStringLiteral("'Bonitas'"), QStringLiteral("B")),
    aidRow(QStringLiteral("2001"), QStringLiteral("'Discovery Health'"), QStringLiteral("C")),
    aidRow(QStringLiteral("NULL"), QStringLiteral("'Keyless'"), QStringLiteral("D")),
    aidRow(QStringLiteral("1042"), QStringLiteral("'Discovery Health (old)'"), QStringLiteral("E")),
    aidRow(QStringLiteral("3003"), QStringLiteral("NULL"), QStringLiteral("F")),
    aidRow(QStringLiteral("4004"), QStringLiteral("'Ωmega Médical'"), QStringLiteral("G")),
};

// Row indices matter to the store tests. The expectations treat IsActive 0 (row 1, row 3) and the
// text '0' (row 6) as closed, but not NULL (row 2) or 2 (row 4). Rows 0, 2 and 4 share a name.
const QStringList kStores = {
    storeRow(QStringLiteral("'Menlyn Eyecare', 'GW', 1, 1042, 7012345, 'Shop 12'")),
    storeRow(QStringLiteral("'Optique Élégance', 'GW', 0, 'B-7', NULL, NULL")),
    storeRow(QStringLiteral("'Menlyn Eyecare', 'OV', NULL, 77, '0123', 'Mall'")),
    storeRow(QStringLiteral("NULL, 'LT', 0, NULL, NULL, NULL")),
    storeRow(QStringLiteral("'Menlyn Eyecare', 'GW', 2, 1043, 12.5, ''")),
    storeRow(QStringLiteral("1042, 'OV', 1, NULL, NULL, NULL")),
    storeRow(QStringLiteral("'Text Flag', 'LT', '0', 5, NULL, NULL")),
};

} // namespace

// Each private slot is one test; QTEST_GUILESS_MAIN runs them without a GUI.
class TestPracticeRules : public QObject
{
    Q_OBJECT

private slots:
    // Every row is listed, in table order; a name that repeats carries the row's EDI code, so
    // each line can be told apart from the others.
    void medicalAidListKeepsEveryRow()
    {
        Loaded practice;
        QVERIFY(practice.load(kAids));
        const Result<MedicalAids> aids = MedicalAids::read(practice.data);
        QVERIFY2(aids.ok(), qPrintable(aids.message()));
        QStringList lines;
        // Each line comes from the row's name and telltaleCode(row). The expectation shows the
        // code appears only when the name repeats.
        for (qsizetype row = 0; row < aids.value().rowCount(); ++row)
            lines << LookupTexts::medicalAidLine(aids.value().name(row),
                                                 aids.value().telltaleCode(row));
        // Rows 0 and 2 share a name and each shows its EDICode field. Row 4 shares row 0's key but
        // not its name and stays bare, so the name decides. Row 5's NULL name gives an empty line.
        QCOMPARE(lines, QStringList({"Discovery Health (EDI code A EDICode)", "Bonitas",
                                     "Discovery Health (EDI code C EDICode)", "Keyless",
                                     "Discovery Health (old)", "", "Ωmega Médical"}));
    }

    // Columns: the row index into kAids, the expected key (empty optional for NULL), the expected
    // name, and the tag whose aidFields are the expected fields.
    void medicalAidDetails_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<OptionalText>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tag");
        QTest::newRow("first of a duplicated name is its own row")
            << 0 << OptionalText("1042") << "Discovery Health"
            << "A";
        QTest::newRow("second of a duplicated name")
            << 2 << OptionalText("2001") << "Discovery Health"
            << "C";
        QTest::newRow("a key shared with another aid")
            << 4 << OptionalText("1042") << "Discovery Health (old)"
            << "E";
        QTest::newRow("text key") << 1 << OptionalText("B7") << "Bonitas"
                                  << "B";
        // An empty OptionalText is what a NULL MedicalAidKey must give. The numeric key 1042 in
        // row 0 must arrive as the text "1042".
        QTest::newRow("NULL key: the row still has its details") << 3 << OptionalText() << "Keyless"
                                                                 << "D";
        // The NULL name is expected as an empty QString; QCOMPARE treats a null and an empty
        // QString as equal.
        QTest::newRow("NULL name shows empty") << 5 << OptionalText("3003") << ""
                                               << "F";
    }

    void medicalAidDetails()
    {
        QFETCH(int, row);
        QFETCH(OptionalText, key);
        QFETCH(QString, name);
        QFETCH(QString, tag);
        Loaded practice;
        QVERIFY(practice.load(kAids));
        const Result<MedicalAids> aids = MedicalAids::read(practice.data);
        QVERIFY2(aids.ok(), qPrintable(aids.message()));
        // details(row) returns a Result, because a missing column makes it fail, as
        // failuresNameWhatIsMissing shows.
        const Result<MedicalAidDetails> details = aids.value().details(row);
        QVERIFY2(details.ok(), qPrintable(details.message()));
        QCOMPARE(details.value().key, key);
        QCOMPARE(details.value().name, name);
        QCOMPARE(details.value().fields, aidFields(tag));
    }

    // fields holds the 20 detail values a MedicalAidDetails would carry; lines holds the ten
    // labelled lines expected after the name line.
    void medicalAidDetailsAsText_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("lines");
        const QStringList bare = {
            "Administrator:",  "Period:",         "Contracted:",    "Physical Address:",
            "Postal Address:", "Contact Person:", "Email Address:", "Phone Number:",
            "Fax Number:",     "EDI Code:"};
        // With twenty empty fields, every line is its bare label, with no trailing space after the
        // colon.
        QTest::newRow("every box empty: bare labels") << QStringList(20) << bare;
        QStringList fields(20);
        // Field 0's surrounding spaces must be trimmed, giving exactly "Administrator: " plus the
        // word.
        fields[0] = QStringLiteral("  Medscheme ");
        fields[3] = QStringLiteral("1 Main Road");
        fields[5] = QStringLiteral("Durbanville");
        fields[8] = QStringLiteral("7550");
        fields[17] = QStringLiteral("021 555 0100");
        fields[19] = QStringLiteral("DISC01");
        QStringList lines = bare;
        lines[0] = QStringLiteral("Administrator: Medscheme");
        // Fields 3, 5 and 8 join into one address line with ", ". The empty fields 4, 6 and 7
        // between them leave no empty parts.
        lines[3] = QStringLiteral("Physical Address: 1 Main Road, Durbanville, 7550");
        lines[7] = QStringLiteral("Phone Number: 021 555 0100");
        lines[9] = QStringLiteral("EDI Code: DISC01");
        QTest::newRow("address lines joined, empty ones left out") << fields << lines;
    }

    void medicalAidDetailsAsText()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, lines);
        // The text must open with the name line, then the ten labelled lines, all joined by '\n';
        // split rebuilds that list.
        const QString text = LookupTexts::medicalAidDetailsText(
            {QStringLiteral("Discovery Health"), std::nullopt, fields});
        QCOMPARE(text.split(QLatin1Char('\n')), QStringList{"Discovery Health"} + lines);
    }

    void storesOfAGroup_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("lines");
        // GW holds rows 0, 1 and 4 in table order. Row 1 (IsActive 0) gets "(closed)"; row 4
        // (IsActive 2) does not.
        QTest::newRow("GW, table order, duplicates kept, closed marked")
            << "GW" << QStringList{"Menlyn Eyecare", "Optique Élégance (closed)", "Menlyn Eyecare"};
        // OV holds rows 2 and 5. Row 2's NULL IsActive is not marked closed; row 5's numeric name
        // appears as the text "1042".
        QTest::newRow("OV") << "OV" << QStringList{"Menlyn Eyecare", "1042"};
        // Row 3's NULL name leaves just "(closed)" with no leading space. Row 6's text '0' counts
        // as closed.
        QTest::newRow("LT, NULL name shows empty")
            << "LT" << QStringList{"(closed)", "Text Flag (closed)"};
        // "gw" finds nothing, so the group code is matched case-sensitively.
        QTest::newRow("group code compares exactly") << "gw" << QStringList{};
        QTest::newRow("unknown group") << "XX" << QStringList{};
    }

    void storesOfAGroup()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, lines);
        Loaded practice;
        QVERIFY(practice.load(kStores));
        const Result<Stores> stores = Stores::read(practice.data);
        QVERIFY2(stores.ok(), qPrintable(stores.message()));
        QStringList found;
        // An empty search text lets every name through and the group alone filters. false keeps
        // the group out of each line.
        for (const qsizetype row : stores.value().find(u"", group))
            found << LookupTexts::storeLine(stores.value(), row, false);
        QCOMPARE(found, lines);
    }

    // With no group chosen every store is listed, each line naming its group.
    void storesOfEveryGroupNameTheirGroup()
    {
        Loaded practice;
        QVERIFY(practice.load(kStores));
        const Result<Stores> stores = Stores::read(practice.data);
        QVERIFY2(stores.ok(), qPrintable(stores.message()));
        QStringList found;
        // The lower-case text still finds rows 0, 2 and 4, so the name match ignores case. true
        // appends " – " and the group's full name.
        for (const qsizetype row : stores.value().find(u"menlyn"))
            found << LookupTexts::storeLine(stores.value(), row, true);
        QCOMPARE(found, QStringList({"Menlyn Eyecare – Glasswell", "Menlyn Eyecare – Optivane",
                                     "Menlyn Eyecare – Glasswell"}));
    }

    void storeDetails_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("paragraphs");
        // One store's five paragraphs. Each label ends in a tab; the address paragraph starts with
        // \r and its label ends in \r, so the address sits on its own line.
        const auto block = [](const QString& name, const QString& branch, const QString& group,
                              const QString& practice, const QString& address) {
            return QStringList{QStringLiteral("Store Name: \t") + name,
                               QStringLiteral("Branch Code: \t") + branch,
                               QStringLiteral("Buying Group: \t") + group,
                               QStringLiteral("Practice No: \t") + practice,
                               QStringLiteral("\rStore Address: \r") + address};
        };
        // Paragraph that leads the block of a closed store.
        const QString closed = QStringLiteral("This store is no longer in operation\r");
        const QString another =
            QStringLiteral("\r\u2014 Another store with the same name \u2014\r");
        // Row 2 comes first, then each other row of the same name in table order (rows 0 and 4),
        // each after the separator. The group shows as "full name (code)". Text '0123' keeps its
        // leading zero and the number 12.5 shows as "12.5".
        QTest::newRow("the chosen row first, then others of its name set apart")
            << 2
            << block("Menlyn Eyecare", "77", "Optivane (OV)", "0123", "Mall") +
                   QStringList{another} +
                   block("Menlyn Eyecare", "1042", "Glasswell (GW)", "7012345", "Shop 12") +
                   QStringList{another} +
                   block("Menlyn Eyecare", "1043", "Glasswell (GW)", "12.5", "");
        // Row 1 is closed, so the closure line leads. Its NULL practice number and address show as
        // empty, and its text branch code 'B-7' is kept.
        QTest::newRow("closed store leads with the closure line; NULLs show empty")
            << 1
            << QStringList{closed} + block("Optique Élégance", "B-7", "Glasswell (GW)", "", "");
        QTest::newRow("IsActive stored as the text 0 is closed too")
            << 6 << QStringList{closed} + block("Text Flag", "5", "Lenstrove (LT)", "", "");
        // Row 5 is active, so no closure line. Its numeric name shows as text and its NULL columns
        // show empty.
        QTest::newRow("numeric store name") << 5 << block("1042", "", "Optivane (OV)", "", "");
    }

    void storeDetails()
    {
        QFETCH(int, row);
        QFETCH(QStringList, paragraphs);
        Loaded practice;
        QVERIFY(practice.load(kStores));
        const Result<Stores> stores = Stores::read(practice.data);
        QVERIFY2(stores.ok(), qPrintable(stores.message()));
        const Result<QList<StoreDetail>> details = stores.value().details(row);
        // DatabaseTexts::told turns the Result into a readable message, used here as the failure
        // text.
        QVERIFY2(details.ok(), qPrintable(DatabaseTexts::told(details)));
        QCOMPARE(LookupTexts::storeDetails(details.value()), paragraphs);
    }

    // What Ctrl+C on a store copies: the details as plain lines, without the detail box's tabs.
    void storeDetailsAsText()
    {
        Loaded practice;
        QVERIFY(practice.load(kStores));
        const Result<Stores> stores = Stores::read(practice.data);
        QVERIFY2(stores.ok(), qPrintable(stores.message()));
        // storeDetailsText joins row 1's paragraphs with '\n' and drops the tabs and \r. A label
        // with an empty value ends at its colon, as "Practice No:" shows.
        QCOMPARE(LookupTexts::storeDetailsText(stores.value().details(1).value()),
                 QStringLiteral(
                     "This store is no longer in operation\nStore Name: Optique "
                     "Élégance\nBranch Code: B-7\nBuying Group: Glasswell (GW)\nPractice No:\n"
                     "Store Address:"));
    }

    void icdCodes()
    {
        Loaded practice;
        // Rows cover a repeated code, a NULL description, a NULL code and a numeric code.
        QVERIFY(practice.load({
            QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', 'Myopia')"),
            QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.0', 'Hypermetropia')"),
            QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', NULL)"),
            QStringLiteral("INSERT INTO Codes_ICD VALUES (NULL, 'No code')"),
            QStringLiteral("INSERT INTO Codes_ICD VALUES (521, 'A number')"),
        }));
        const Result<IcdCodes> opened = IcdCodes::open(practice.data);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        const IcdCodes& index = opened.value();
        QStringList codes;
        for (qsizetype row = 0; row < index.rowCount(); ++row)
            codes << index.code(row);
        // Rows stay in table order with duplicates kept. The NULL code reads as "" and the number
        // 521 as "521".
        QCOMPARE(codes, QStringList({"H52.1", "H52.0", "H52.1", "", "521"}));

        // Every entry opens with this heading, even when no row matches.
        const QString heading = QStringLiteral("ICD-10 Code Index\r");
        // Each row whose code equals the lookup adds two lines; "H52.1" matches both such rows,
        // and the NULL description gives "Description:\t". Lower case, a trailing space, a prefix
        // or empty give only the heading, so entry() neither trims, folds case nor matches
        // prefixes.
        const QList<QPair<QString, QStringList>> entries = {
            {"H52.1",
             {heading, "Selected Code:\tH52.1", "Description:\tMyopia", "Selected Code:\tH52.1",
              "Description:\t"}},
            {"H52.0", {heading, "Selected Code:\tH52.0", "Description:\tHypermetropia"}},
            {"521", {heading, "Selected Code:\t521", "Description:\tA number"}},
            {"h52.1", {heading}},
            {"H52.1 ", {heading}},
            {"H52", {heading}},
            {"", {heading}},
        };
        for (const auto& [code, expected] : entries) {
            const Result<IcdCodes::Entry> entry = index.entry(code);
            // entry returns ok even when nothing matches; only a read failure makes it fail.
            QVERIFY2(entry.ok(), qPrintable(DatabaseTexts::told(entry)));
            QCOMPARE(LookupTexts::codeEntry(entry.value()), expected);
        }
    }

    // Where a code stands: chapter and block from the classification, the category above it
    // from the table, and a note on a code the table divides further.
    void icdPlacement_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expected");
        const QString eye =
            QStringLiteral("Chapter:\tVII Diseases of the eye and adnexa (H00-H59)");
        const QString refraction = QStringLiteral(
            "Block:\tH49-H52 Disorders of ocular muscles, binocular movement, accommodation and "
            "refraction");
        const QString category =
            QStringLiteral("Category:\tH52 Disorders of refraction and accommodation");
        // Note shown for a code that has longer codes under it in the table.
        const auto note = [](const char* code) {
            return QStringLiteral("Note:\t%1 is divided into more specific codes in this list: "
                                  "too unspecific to claim. Choose one of the codes under it.")
                .arg(QLatin1String(code));
        };
        QTest::newRow("a code with its category in the table")
            << "H52.0" << QStringList{eye, refraction, category};
        // Lower case and a missing dot give the same placement as "H52.0".
        QTest::newRow("written in lower case without its dot")
            << "h520" << QStringList{eye, refraction, category};
        // H52 is itself the category, so no Category line appears. H52.0 and H52.1 sit under it,
        // so the note does.
        QTest::newRow("a category divided in the table")
            << "H52" << QStringList{eye, refraction, note("H52")};
        // H52.10 sits under H52.1, so it gets both the H52 category line and the note.
        QTest::newRow("a code divided further")
            << "H52.1" << QStringList{eye, refraction, category, note("H52.1")};
        // With no H40 row, the Category line shows the bare code with no description.
        QTest::newRow("a category the table lacks")
            << "H40.1" << QStringList{eye, "Block:\tH40-H42 Glaucoma", "Category:\tH40"};
        // H59 closes chapter VII and H60 opens chapter VIII.
        QTest::newRow("the next chapter starts at H60")
            << "H60.0"
            << QStringList{"Chapter:\tVIII Diseases of the ear and mastoid process (H60-H95)",
                           "Block:\tH60-H62 Diseases of external ear", "Category:\tH60"};
        // Chapter S00-T98 spans two letters, so T14 must still fall inside it.
        QTest::newRow("a chapter over two letters")
            << "T14.9"
            << QStringList{"Chapter:\tXIX Injury, poisoning and certain other consequences of "
                           "external causes (S00-T98)",
                           "Block:\tT08-T14 Injuries to unspecified part of trunk, limb or body "
                           "region",
                           "Category:\tT14"};
        // U99 lies in no block, and as its own category with nothing under it, it gets neither a
        // category line nor a note.
        QTest::newRow("a category in no block")
            << "U99" << QStringList{"Chapter:\tXXII Codes for special purposes (U00-U99)"};
        // placement returns no value for these, and the test turns that into an empty list.
        QTest::newRow("a number is no code") << "521" << QStringList{};
        QTest::newRow("an accented letter is no code") << "É11" << QStringList{};
        QTest::newRow("nothing") << "" << QStringList{};
    }

    void icdPlacement()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, expected);
        Loaded practice;
        // One INSERT with several value tuples. The table holds H52 and subdivisions of it down to
        // H52.10, which the note cases need.
        QVERIFY(practice.load({
            QStringLiteral("INSERT INTO Codes_ICD VALUES "
                           "('H52', 'Disorders of refraction and accommodation'), "
                           "('H52.0', 'Hypermetropia'), ('H52.1', 'Myopia'), "
                           "('H52.10', 'Myopia, both eyes'), ('H40.1', 'Glaucoma'), "
                           "('H60.0', 'Abscess of external ear'), ('T14.9', 'Injury'), "
                           "('U99', 'Not yet used'), (521, 'A number')"),
        }));
        const Result<IcdCodes> codes = IcdCodes::open(practice.data);
        QVERIFY2(codes.ok(), qPrintable(codes.message()));
        const std::optional<IcdCodes::Placement> placement = codes.value().placement(code);
        QCOMPARE(placement ? LookupTexts::codePlacement(*placement) : QStringList(), expected);
    }

    // The classification's own ranges hold together: 22 chapters, each category in one at
    // most, each block inside its chapter.
    void icdChaptersHoldTogether()
    {
        QSet<QString> chapters;
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            for (int number = 0; number < 100; ++number) {
                // Builds the letter and the number zero-padded to two digits; for example, 'H' and
                // 5 give "H05". This walks A00 to Z99.
                const QString category = QStringLiteral("%1%2")
                                             .arg(QLatin1Char(letter))
                                             .arg(number, 2, 10, QLatin1Char('0'));
                const auto place = IcdChapters::placementOf(category);
                // Categories outside every chapter are skipped.
                if (!place)
                    continue;
                chapters.insert(place->chapter);
                // Every code here is a letter plus two digits, so plain QString ordering matches
                // the classification order.
                QVERIFY2(category >= place->chapterRange.first &&
                             category <= place->chapterRange.last,
                         qPrintable(category));
                // An empty block title means the category lies in no block, as with U99, so there
                // is no block range to check.
                if (place->block.title.isEmpty())
                    continue;
                QVERIFY2(category >= place->block.first && category <= place->block.last,
                         qPrintable(category));
                QVERIFY2(place->block.first >= place->chapterRange.first &&
                             place->block.last <= place->chapterRange.last,
                         qPrintable(category + QLatin1Char(' ') + place->block.first));
            }
        }
        // The chapter numerals seen across A00-Z99 must number 22 distinct values.
        QCOMPARE(chapters.size(), 22);
        // placementOf takes a full code with a dot. H49.0 must find the block starting at H49, and
        // H59.0 must still fall in chapter VII.
        QCOMPARE(IcdChapters::placementOf(u"H49.0")->block.first, QStringLiteral("H49"));
        QCOMPARE(IcdChapters::placementOf(u"H59.0")->chapter, QStringLiteral("VII"));
    }

    // Each row drops one column from the standard schema and gives the message that must name it.
    void failuresNameWhatIsMissing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("aid key") << "Sec_MedicalAid"
                                 << "MedicalAidKey"
                                 << "Field 'MedicalAidKey' not found";
        QTest::newRow("EDI code") << "Sec_MedicalAid"
                                  << "EDICode"
                                  << "Field 'EDICode' not found";
        QTest::newRow("store address") << "Stores"
                                       << "StoreAdress"
                                       << "Field 'StoreAdress' not found";
        QTest::newRow("ICD description") << "Codes_ICD"
                                         << "ICDDescription"
                                         << "Field 'ICDDescription' not found";
    }

    // A column the table lacks fails the rule that reads it, also on an empty table, so a
    // screen never fills half way.
    void failuresNameWhatIsMissing()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, message);
        Loaded practice;
        // No rows, and a schema without the column. The load itself must succeed, so the failure
        // shows only when a rule reads the column.
        QVERIFY(practice.load({}, FixtureDatabase::standardSchemaWithout(table, column)));
        const PracticeData& data = practice.data;
        QString failure;
        if (table == QLatin1String("Sec_MedicalAid"))
            failure = DatabaseTexts::told(MedicalAids::read(data).value().details(0));
        else if (table == QLatin1String("Stores"))
            failure = DatabaseTexts::told(Stores::read(data).value().details(0));
        else {
            // For ICD codes the missing column may fail at open or at entry; either failure's
            // message is compared.
            const Result<IcdCodes> codes = IcdCodes::open(data);
            failure = codes ? DatabaseTexts::told(codes.value().entry(QStringLiteral("x")))
                            : DatabaseTexts::told(codes);
        }
        QCOMPARE(failure, message);
    }

    void nothingLoadedIsAFailure()
    {
        // A default PracticeData, with nothing loaded. Each reader must fail with its table's name
        // in the message.
        const PracticeData none;
        const QString expected =
            QStringLiteral("The %1 table is not available: the practice database is not open "
                           "in this session.");
        QCOMPARE(DatabaseTexts::told(MedicalAids::read(none)), expected.arg("medical aid"));
        QCOMPARE(DatabaseTexts::told(Stores::read(none)), expected.arg("store"));
        QCOMPARE(DatabaseTexts::told(IcdCodes::open(none)), expected.arg("ICD-10 code"));
    }
};

QTEST_GUILESS_MAIN(TestPracticeRules)
#include "tst_practice_rules.moc"
