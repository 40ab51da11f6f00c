#include "FixtureDatabase.h"
#include "database/PracticeData.h"
#include "practice/IcdCodeIndex.h"
#include "practice/IcdCodeSearch.h"
#include "practice/MedicalAids.h"
#include "practice/SearchText.h"
#include "practice/Stores.h"

#include <QTest>
#include <optional>

// Find as you type: which rows each list keeps for what is typed, on one small practice file
// whose values keep the types their INSERTs give them, as the drivers deliver them.

namespace {

using Rows = QList<qsizetype>;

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
    for (qsizetype row = 0; row < count; ++row)
        rows << row;
    return rows;
}

} // namespace

class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_db.create(kPractice));
        Result<PracticeData> loaded = PracticeData::load(m_db.settings().database);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
        m_data = std::move(loaded).value();
    }

    void searchText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("compact");
        QTest::newRow("accents and case")
            << "Kératite À Ulcère" << QStringList{"keratite", "a", "ulcere"} << "keratiteaulcere";
        QTest::newRow("dots and dashes split")
            << "H52.1 GW-007" << QStringList{"h52", "1", "gw", "007"} << "h521gw007";
        QTest::newRow("apostrophe splits")
            << "Alzheimer's" << QStringList{"alzheimer", "s"} << "alzheimers";
        QTest::newRow("compatibility forms")
            << "ﬁbrosis ²" << QStringList{"fibrosis", "2"} << "fibrosis2";
        QTest::newRow("letters without a plain form stay")
            << "Ωmega Øre" << QStringList{"ωmega", "øre"} << "ωmegaøre";
        QTest::newRow("no letters or digits") << " .-/ " << QStringList{} << "";
    }

    void searchText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QFETCH(QString, compact);
        QCOMPARE(SearchText::words(text), words);
        QCOMPARE(SearchText::compact(text), compact);
    }

    void codes_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("empty shows every row") << "" << everyRow(12);
        QTest::newRow("blank shows every row") << "  " << everyRow(12);
        QTest::newRow("code prefix or title word, duplicates and NULL title kept")
            << "h52" << Rows{0, 1, 2, 6, 10};
        QTest::newRow("code with trailing dot") << "H52." << Rows{0, 1, 2, 6, 10};
        QTest::newRow("code without its dot") << "H521" << Rows{0, 2, 6};
        QTest::newRow("whole code, also as words of a title") << "h52.1" << Rows{0, 2, 6, 10};
        QTest::newRow("letter alone reads as a code and as a word") << "e" << Rows{4, 8, 10};
        QTest::newRow("letters read as a word, not a code") << "hy" << Rows{1, 8};
        QTest::newRow("word prefix, any case, NULL title never matches") << "MYOP" << Rows{0, 6, 7};
        QTest::newRow("only the start of a word counts") << "opia" << Rows{};
        QTest::newRow("every word must match") << "diab retin" << Rows{4, 5};
        QTest::newRow("word order does not count") << "retin diab" << Rows{4, 5};
        QTest::newRow("one word missing") << "diab myop" << Rows{};
        QTest::newRow("punctuation between words") << "diab-retin," << Rows{4, 5};
        QTest::newRow("one title word serves two query words") << "my myop" << Rows{0, 6, 7};
        QTest::newRow("accent typed, none stored") << "hypérmetr" << Rows{1};
        QTest::newRow("accent stored, none typed") << "kerat ulc" << Rows{9};
        QTest::newRow("accent and capitals") << "KÉRATITE" << Rows{9};
        QTest::newRow("NULL code: title still found") << "no code" << Rows{3};
        QTest::newRow("code words with a title word are words only") << "h52 see" << Rows{10};
        QTest::newRow("code split by a space is words only") << "h 52" << Rows{};
        QTest::newRow("other punctuation makes it words") << "h52,1" << Rows{10};
        QTest::newRow("numeric code") << "52" << Rows{11};
        QTest::newRow("unknown") << "zz" << Rows{};
    }

    void codes()
    {
        QFETCH(QString, query);
        QFETCH(Rows, rows);
        const Result<IcdCodeSearch> search = IcdCodeSearch::build(m_data);
        QVERIFY2(search.ok(), qPrintable(search.message()));
        QCOMPARE(search.value().find(query), rows);
    }

    // The list's two columns, as the full list shows them.
    void codesWithTitles()
    {
        const Result<IcdCodeSearch> search = IcdCodeSearch::build(m_data);
        QVERIFY2(search.ok(), qPrintable(search.message()));
        const Result<QStringList> codes = IcdCodeIndex(m_data).codes();
        QVERIFY2(codes.ok(), qPrintable(codes.message()));
        QCOMPARE(search.value().rowCount(), codes.value().size());
        for (qsizetype row = 0; row < codes.value().size(); ++row)
            QCOMPARE(search.value().code(row), codes.value().at(row));
        QCOMPARE(search.value().title(2), QString());
        QCOMPARE(search.value().title(9), QStringLiteral("Kératite à ulcère"));
    }

    void medicalAids_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("firstOpens"); // the key of the first row shown
        QTest::newRow("empty shows every row") << "" << everyRow(6) << "1042";
        QTest::newRow("name words") << "heal" << Rows{0, 2, 5} << "1042";
        QTest::newRow("several name words") << "squ HEALTH" << Rows{5} << "5005";
        QTest::newRow("accents") << "medic" << Rows{4} << "4004";
        QTest::newRow("EDI code and name words alike") << "disc" << Rows{0, 2} << "1042";
        QTest::newRow("EDI code of one of two aids of a name: that very aid")
            << "disc02" << Rows{2} << "2001";
        QTest::newRow("EDI code, punctuation ignored") << "bon22" << Rows{1} << "B7";
        QTest::newRow("EDI code, punctuation typed") << "BON-2" << Rows{1} << "B7";
        QTest::newRow("numeric EDI code") << "441" << Rows{5} << "5005";
        QTest::newRow("EDI code of a NULL name") << "nul" << Rows{3} << "3003";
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
        if (found.isEmpty())
            return;
        // A row found opens itself, whatever other rows share its name.
        const Result<MedicalAidDetails> details = aids.value().details(found.first());
        QVERIFY2(details.ok(), qPrintable(details.message()));
        QCOMPARE(details.value().key.value_or(QString()), firstOpens);
    }

    void stores_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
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
        QTest::newRow("branch code, punctuation ignored")
            << "GW"
            << "gw00" << QStringList{"Menlyn Eyecare", "Claremont Eyecare"};
        QTest::newRow("branch code with a space") << "GW"
                                                  << "GW 008" << QStringList{"Claremont Eyecare"};
        QTest::newRow("short branch code") << "GW"
                                           << "b-7" << QStringList{"Optique Élégance"};
        QTest::newRow("numeric branch code") << "GW"
                                             << "104" << QStringList{"Menlyn Eyecare"};
        QTest::newRow("practice number with a leading zero")
            << "GW"
            << "031" << QStringList{"Menlyn Eyecare"};
        QTest::newRow("numeric practice number") << "GW"
                                                 << "7012" << QStringList{"Claremont Eyecare"};
        QTest::newRow("other group's store stays out") << "OV"
                                                       << "menlyn" << QStringList{"Menlyn Eyecare"};
        QTest::newRow("branch code of another group") << "OV"
                                                      << "gw" << QStringList{};
        QTest::newRow("numeric name") << "OV"
                                      << "1042" << QStringList{"1042"};
        QTest::newRow("NULL name shows empty") << "LT"
                                               << "" << QStringList{""};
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
        QVERIFY(db.create(FixtureDatabase::standardSchemaWithout(table, column), {}));
        Result<PracticeData> loaded = PracticeData::load(db.settings().database);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
        const PracticeData& data = loaded.value();
        QString failure;
        if (table == QLatin1String("Codes_ICD"))
            failure = IcdCodeSearch::build(data).message();
        else if (table == QLatin1String("Sec_MedicalAid"))
            failure = MedicalAids::read(data).value().cannotFind();
        else
            failure = Stores::read(data).value().cannotFind();
        QCOMPARE(failure, message);

        const PracticeData none;
        QVERIFY(!IcdCodeSearch::build(none).ok());
        QVERIFY(!MedicalAids::read(none).ok());
        QVERIFY(!Stores::read(none).ok());
    }

private:
    FixtureDatabase m_db;
    PracticeData m_data;
};

QTEST_GUILESS_MAIN(TestFind)
#include "tst_find.moc"
