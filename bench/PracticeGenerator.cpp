/*
 * Writes a made-up practice database to an SQLite file, with the same content for the same counts
 * on any compiler. Each table gets its own seeded Random, and its rows are built from fixed word
 * lists, some with letters beyond ASCII. Some values are NULL, and a few columns mix integers and
 * text. Writer runs the statements on one connection and keeps the text of the failure that
 * stopped it. write() fills a ".partial" file in a single transaction with journaling and syncing
 * off, then renames it over the target, so the target changes only once the whole file is written.
 */
#include "bench/PracticeGenerator.h"

#include <QAtomicInt>
#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <cmath>

namespace {

// A fixed generator of our own: std::mt19937 is fixed too, but the distributions over it are
// not, and the same scale must give the same file with any compiler.
class Random
{
public:
    // The seed is the whole starting state; each table below has its own seed (1 to 5), so the
    // draws for one table never shift those of another.
    explicit Random(quint64 seed) : m_state(seed) {}

    // Uses only unsigned 64-bit arithmetic, which wraps the same way everywhere, so a given seed
    // yields the same sequence on any platform.
    quint64 next()
    {
        // splitmix64
        quint64 z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1 by taking the remainder; bound must be at least 1, because a bound of 0
    // divides by zero.
    int below(int bound) { return int(next() % quint64(bound)); }
    // True with a chance of one in n; oneIn(1) is always true.
    bool oneIn(int n) { return below(n) == 0; }
    // The list must not be empty. The returned reference points into the list, so the list must
    // live as long as the reference is used.
    const QString& pick(const QStringList& list) { return list.at(below(int(list.size()))); }
    // Works in whole cents, so high itself is never reached: money(5, 2500) is 500 plus 0 to
    // 249499 cents, divided by 100, giving 5.00 to 2499.99.
    double money(int low, int high) { return (low * 100 + below((high - low) * 100)) / 100.0; }

private:
    quint64 m_state;
};

// Indexed by chapterOf(): each code's category column holds one of these titles.
const QStringList kChapters = {
    "Certain infectious and parasitic diseases",
    "Neoplasms",
    "Diseases of the blood and blood-forming organs",
    "Endocrine, nutritional and metabolic diseases",
    "Mental and behavioural disorders",
    "Diseases of the nervous system",
    "Diseases of the eye and adnexa",
    "Diseases of the ear and mastoid process",
    "Diseases of the circulatory system",
    "Diseases of the respiratory system",
    "Diseases of the digestive system",
    "Diseases of the skin and subcutaneous tissue",
    "Diseases of the musculoskeletal system and connective tissue",
    "Diseases of the genitourinary system",
    "Pregnancy, childbirth and the puerperium",
    "Certain conditions originating in the perinatal period",
    "Congenital malformations, deformations and chromosomal abnormalities",
    "Symptoms, signs and abnormal clinical and laboratory findings",
    "Injury, poisoning and certain other consequences of external causes",
    "External causes of morbidity and mortality",
    "Factors influencing health status and contact with health services",
    "Codes for special purposes",
};

// A description is a condition followed by a site, then sometimes a side and a qualifier.
const QStringList kConditions = {
    "Acute inflammation of",
    "Chronic inflammation of",
    "Degeneration of",
    "Ulcer of",
    "Haemorrhage of",
    "Other disorders of",
    "Acquired deformity of",
    "Benign neoplasm of",
    "Malignant neoplasm of",
    "Injury of",
    "Open wound of",
    "Contusion of",
    "Foreign body in",
    "Cyst of",
    "Oedema of",
    "Atrophy of",
    "Sjögren syndrome with involvement of",
    "Ménière disease affecting the",
    "Behçet disease of",
    "Hypertrophy of",
    "Occlusion of",
    "Stenosis of",
    "Infection of",
    "Abscess of",
    "Burn of second degree of",
    "Dislocation of",
    "Fracture of",
    "Paralysis of",
};

const QStringList kSites = {
    "eyelid",
    "lacrimal gland",
    "conjunctiva",
    "cornea",
    "iris and ciliary body",
    "lens",
    "choroid",
    "retina",
    "vitreous body",
    "optic nerve",
    "orbit",
    "visual pathways",
    "middle ear",
    "inner ear",
    "nasal cavity",
    "pharynx",
    "larynx",
    "trachea",
    "bronchus",
    "lung",
    "pleura",
    "heart valve",
    "coronary artery",
    "oesophagus",
    "stomach",
    "duodenum",
    "liver",
    "gallbladder",
    "pancreas",
    "kidney",
    "ureter",
    "bladder",
    "skin of face",
    "scalp",
    "shoulder",
    "upper arm",
    "elbow",
    "forearm",
    "wrist and hand",
    "hip",
    "thigh",
    "knee",
    "lower leg",
    "ankle and foot",
    "cervical spine",
    "lumbar spine",
    "thyroid gland",
    "adrenal gland",
    "pituitary gland",
    "fémur (café-au-lait area)",
    "peripheral nerve",
};

const QStringList kLateralities = {"right", "left", "bilateral", "unspecified side"};

const QStringList kQualifiers = {
    "initial encounter",     "subsequent encounter",  "sequela",    "with complications",
    "without complications", "in remission",          "recurrent",  "unspecified",
    "due to external cause", "following a procedure", "of newborn", "in pregnancy",
};

// The words for stock, suppliers, places, people, stores and medical aids, drawn with pick().
const QStringList kStockKinds = {"Frame",      "Lens", "Contact lens", "Solution",      "Accessory",
                                 "Sunglasses", "Case", "Cloth",        "Low vision aid"};
const QStringList kBrands = {"Aurelia", "Kloof",      "Highveld", "Sableview", "Marula", "Bluegum",
                             "Lünette", "Óptica Sol", "Tamboti",  "Northgate", "Øresund"};
const QStringList kColours = {"black",   "tortoiseshell", "gunmetal",   "rose gold",  "navy",
                              "crystal", "bordeaux",      "matte grey", "blanc cassé"};
const QStringList kMaterials = {"acetate", "titanium",      "stainless steel", "TR90",
                                "CR39",    "polycarbonate", "Trivex",          "silicone hydrogel"};
const QStringList kPlaces = {"Pretoria",         "Johannesburg", "Cape Town",    "Durban",
                             "Bloemfontein",     "Gqeberha",     "Polokwane",    "Mbombela",
                             "Kimberley",        "George",       "Stellenbosch", "Knysna",
                             "Pietermaritzburg", "Rustenburg"};
const QStringList kStreets = {
    "Main Road",    "Church Street",   "Voortrekker Road", "Loop Street", "Grosvenor Road",
    "Station Road", "Rue de l'Église", "Du Toitspan Road", "Oxford Road", "Wellington Road"};
const QStringList kSurnames = {"Ndlovu",   "van der Merwe", "Naidoo",     "Botha",   "Dlamini",
                               "Pillay",   "Müller",        "Nkosi",      "Smit",    "Mokoena",
                               "Ferreira", "Oosthuysen",    "Tshabalala", "Khumalo", "Da Silva"};
const QStringList kFirstNames = {"Thandi", "Pieter",  "Ayesha", "Johan",  "Lerato", "Sipho",
                                 "Chloé",  "Refilwe", "Deon",   "Fatima", "Kagiso", "Zoë"};
const QStringList kStoreWords = {"Optical",    "Eyecare",         "Optometrists", "Vision Centre",
                                 "Eye Clinic", "Spectacle House", "Optique"};
const QStringList kAidWords = {"Health Fund", "Medical Scheme",      "Vision Benefit",
                               "Care Fund",   "Medical Aid Society", "Gesondheidsfonds"};

// A NULL of the kind SQLite stores.
QVariant null()
{
    // Carries a QString type but no value; bound to a query, it is written as NULL.
    return QVariant(QMetaType::fromType<QString>());
}

// The caller builds value before this draw, so its own draws are made whether or not NULL is
// chosen, and the rows after it do not depend on which way it went.
QVariant orNull(Random& random, int oneIn, const QVariant& value)
{
    return random.oneIn(oneIn) ? null() : value;
}

// For example, draws of 11 and 42 give "021 555 0042": the area is 10 to 89 after a leading 0, and
// the number is zero-padded to four digits.
QString phone(Random& random)
{
    return QStringLiteral("0%1 555 %2")
        .arg(10 + random.below(80))
        .arg(random.below(10000), 4, 10, QLatin1Char('0'));
}

QString person(Random& random)
{
    return random.pick(kFirstNames) + QLatin1Char(' ') + random.pick(kSurnames);
}

QString address(Random& random)
{
    // The two-argument arg() fills %2 and %3 at once. The house number runs from 1 to 400, and the
    // last part is zero-padded to four digits.
    return QStringLiteral("%1 %2, %3, %4")
        .arg(1 + random.below(400))
        .arg(random.pick(kStreets), random.pick(kPlaces))
        .arg(random.below(9999), 4, 10, QLatin1Char('0'));
}

// The chapter of a three-character category (0 = A00, 2599 = Z99), as the classification
// groups them by letter and, for a few letters, by number.
int chapterOf(int category)
{
    static const int byLetter[26] = {0,  0,  1,  1,  3,  4,  5,  6,  8,  9,  10, 11, 12,
                                     13, 14, 15, 16, 17, 18, 18, 21, 19, 19, 19, 19, 20};
    // The category must be 0 to 2599, or the table lookup below reads past its end. For example,
    // 352 gives letter 3 and number 52, and is sent to chapter 2 by the first rule.
    const int letter = category / 100;
    const int number = category % 100;
    if (letter == 3 && number >= 50)
        return 2;
    // For example, 760 gives letter 7 and number 60, which lands in chapter 7, the ear chapter in
    // kChapters.
    if (letter == 7 && number >= 60)
        return 7;
    return byLetter[letter];
}

// The codes of a three-character category in order: H52.0 .. H52.9, then H52.00 .. H52.99,
// then H52.000 onwards, as the longer codes of a detailed classification look.
QString icdCode(int category, int number)
{
    // For example, category 752 gives the letter at 'A' + 7 and the two-digit number 52, followed
    // by the dot.
    const QString head = QStringLiteral("%1%2.")
                             .arg(QChar(u'A' + category / 100))
                             .arg(category % 100, 2, 10, QLatin1Char('0'));
    // Continuing 752: number 5 gives H52.5, number 15 gives H52.05 (two digits, less 10), and
    // number 120 gives H52.010 (three digits, less 110).
    if (number < 10)
        return head + QString::number(number);
    if (number < 110)
        return head + QStringLiteral("%1").arg(number - 10, 2, 10, QLatin1Char('0'));
    return head + QStringLiteral("%1").arg(number - 110, 3, 10, QLatin1Char('0'));
}

// Its exec() and insert() return false on failure and record why. The caller joins the calls with
// &&, so it stops at the first failure, and error() holds that one.
class Writer
{
public:
    explicit Writer(QSqlDatabase db) : m_db(std::move(db)) {}

    bool exec(const QString& sql)
    {
        QSqlQuery query(m_db);
        if (query.exec(sql))
            return true;
        // Only the first 60 characters of the statement are kept, followed by the driver's
        // message.
        m_error = sql.left(60) + QStringLiteral(": ") + query.lastError().text();
        return false;
    }

    // Inserts `count` rows made by `row` into a table of `columns` columns.
    template <typename Row> bool insert(const QString& table, int columns, qsizetype count, Row row)
    {
        // One "?" per column, so the statement is prepared once and only bound and run for each
        // row.
        QStringList marks;
        for (int i = 0; i < columns; ++i)
            marks << QStringLiteral("?");
        QSqlQuery query(m_db);
        // The table name is written into the SQL text itself, so only the constant names used
        // below are passed.
        if (!query.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                               .arg(table, marks.join(QLatin1Char(','))))) {
            m_error = table + QStringLiteral(": ") + query.lastError().text();
            return false;
        }
        // The list is cleared and reused for every row. Columns that row() leaves unfilled are
        // bound NULL, and any values past the column count are ignored.
        QVariantList values;
        values.reserve(columns);
        for (qsizetype i = 0; i < count; ++i) {
            values.clear();
            row(i, values);
            for (int c = 0; c < columns; ++c)
                query.bindValue(c, c < values.size() ? values.at(c) : null());
            // Stops at the first failed row. The rows before it are only in the open transaction
            // and the partial file, which write() discards on failure.
            if (!query.exec()) {
                m_error = table + QStringLiteral(": ") + query.lastError().text();
                return false;
            }
        }
        return true;
    }

    const QString& error() const { return m_error; }

private:
    QSqlDatabase m_db;
    QString m_error;
};

// Some columns are declared without a type (Warranty, BranchCode, PracticeNo, MedicalAidKey,
// Period, Contracted), so SQLite keeps each value's own type and those columns mix integers and
// text.
const QStringList kSchema = {
    QStringLiteral("CREATE TABLE Codes_ICD (ICDCode TEXT, ICDDescription TEXT, ICDCategory TEXT)"),
    QStringLiteral("CREATE TABLE Stock_Supplier (SupplierCode TEXT, SupplierName TEXT, Phone TEXT, "
                   "Email TEXT)"),
    // The demo's stock columns first, then the rest of a full stock record.
    QStringLiteral(
        "CREATE TABLE Stock_FieldsStd (StockCode TEXT, Description TEXT, Category TEXT, "
        "SupplierCode TEXT, Barcode TEXT, CostPrice REAL, SellPrice REAL, QtyOnHand INTEGER, "
        "ReorderLevel INTEGER, Brand TEXT, Model TEXT, Colour TEXT, FrameSize TEXT, "
        "Material TEXT, LensIndex REAL, Coating TEXT, Gender TEXT, AgeGroup TEXT, Location TEXT, "
        "Bin TEXT, VatRate REAL, Discount REAL, MinOrderQty INTEGER, LeadTimeDays INTEGER, "
        "LastCounted TEXT, LastSold TEXT, Active INTEGER, CreatedBy TEXT, Warranty, Notes TEXT)"),
    QStringLiteral("CREATE TABLE Stores (StoreName TEXT, BuyingGroup TEXT, IsActive INTEGER, "
                   "BranchCode, PracticeNo, StoreAdress TEXT)"),
    QStringLiteral(
        "CREATE TABLE Sec_MedicalAid (MedicalAidKey, MedicalAidName TEXT, Administrator TEXT, "
        "Period, Contracted, MedicalAidPhysicalAddress1 TEXT, MedicalAidPhysicalAddress2 TEXT, "
        "MedicalAidPhysicalAddress3 TEXT, MedicalAidPhysicalAddress4 TEXT, "
        "MedicalAidPhysicalAddress5 TEXT, MedicalAidPhysicalAddress6 TEXT, "
        "MedicalAidPostalAddress1 TEXT, MedicalAidPostalAddress2 TEXT, "
        "MedicalAidPostalAddress3 TEXT, MedicalAidPostalAddress4 TEXT, "
        "MedicalAidPostalAddress5 TEXT, MedicalAidPostalAddress6 TEXT, "
        "MedicalAidContactPerson TEXT, MedicalAidEMailAddress TEXT, MedicalAidPhoneNumber TEXT, "
        "MedicalAidFaxNumber TEXT, EDICode TEXT)"),
};

} // namespace

Outcome PracticeGenerator::write(const QString& path) const
{
    // Each call gets its own connection name, so overlapping or repeated calls never share or
    // replace one another's connection.
    static QAtomicInt counter;
    const QString connection =
        QStringLiteral("practice-generator-%1").arg(counter.fetchAndAddRelaxed(1));
    // The old partial file is removed first: SQLite would open it as it is, and the plain CREATE
    // TABLE statements would then fail on the tables it already has.
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    QString error;
    {
        // The block ends before removeDatabase(), so the QSqlDatabase and every query on it are
        // destroyed before the connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(partial);
        Writer writer(db);
        // When opening fails, its error is kept, and every later step is skipped through ok.
        bool ok = db.open();
        if (!ok)
            error = db.lastError().text();
        // Nothing here needs to survive a crash: a failed write is started again.
        ok = ok && writer.exec(QStringLiteral("PRAGMA journal_mode = OFF")) &&
             writer.exec(QStringLiteral("PRAGMA synchronous = OFF")) &&
             writer.exec(QStringLiteral("BEGIN"));
        for (const QString& statement : kSchema)
            ok = ok && writer.exec(statement);

        // Codes in category order, as a code table is kept; about one code in forty occurs
        // twice, with a second description, and a few have none.
        const qsizetype codes = codeCount();
        // 26 letters times 100 numbers gives 2600 categories. perCategory rounds up, so 13000
        // codes give 5 per category, and row 7 falls in category 1 as its code number 2. With 0
        // codes the row function is never called, so the zero perCategory is never divided by.
        const int categories = 26 * 100;
        const qsizetype perCategory = (codes + categories - 1) / categories;
        Random icd(1);
        ok = ok && writer.insert(
                       QStringLiteral("Codes_ICD"), 3, codes, [&](qsizetype i, QVariantList& row) {
                           const int category = int(i / perCategory);
                           int number = int(i % perCategory);
                           // Stepping back one number repeats the previous row's code, now with a
                           // new description.
                           if (number > 0 && icd.oneIn(40))
                               --number;
                           QString description =
                               icd.pick(kConditions) + QLatin1Char(' ') + icd.pick(kSites);
                           // A side is added two times in three, and a qualifier one time in two.
                           if (!icd.oneIn(3))
                               description += QStringLiteral(", ") + icd.pick(kLateralities);
                           if (!icd.oneIn(2))
                               description += QStringLiteral(", ") + icd.pick(kQualifiers);
                           // The description is NULL one time in 500 and the chapter one time in
                           // 50. Since C++17, a chain of << is evaluated left to right, so the
                           // draws always happen in the same order.
                           row << icdCode(category, number) << orNull(icd, 500, description)
                               << orNull(icd, 50, kChapters.at(chapterOf(category)));
                       });

        Random suppliers(2);
        ok = ok &&
             writer.insert(
                 QStringLiteral("Stock_Supplier"), 4, supplierCount(),
                 [&](qsizetype i, QVariantList& row) {
                     const QString name = suppliers.pick(kBrands) + QLatin1Char(' ') +
                                          suppliers.pick(kPlaces) +
                                          QStringLiteral(" Optical Supplies");
                     // Codes run SUP0001, SUP0002 and on. A phone is missing one time in 20 and an
                     // e-mail address one time in 10.
                     row << QStringLiteral("SUP%1").arg(i + 1, 4, 10, QLatin1Char('0')) << name
                         << orNull(suppliers, 20, phone(suppliers))
                         << orNull(suppliers, 10,
                                   QStringLiteral("orders%1@supplier.example.co.za").arg(i + 1));
                 });

        Random stock(3);
        // LastCounted and LastSold fall within 700 days after this date.
        const QDate counted(2024, 1, 1);
        ok =
            ok &&
            writer.insert(
                QStringLiteral("Stock_FieldsStd"), 30, stockCount(),
                [&](qsizetype i, QVariantList& row) {
                    const QString& kind = stock.pick(kStockKinds);
                    const QString& brand = stock.pick(kBrands);
                    // Kind "Frame" at i = 41 gives the code "FR-0000042". The sell price is the
                    // cost times 2.4 in whole cents: a cost of 100.25 gives round(24060) / 100 =
                    // 240.60. Quantity on hand runs from -5 to 194.
                    const double cost = stock.money(5, 2500);
                    row << QStringLiteral("%1-%2")
                               .arg(kind.left(2).toUpper())
                               .arg(i + 1, 7, 10, QLatin1Char('0'))
                        << QStringLiteral("%1 %2 %3, %4")
                               .arg(brand, kind.toLower(), stock.pick(kMaterials),
                                    stock.pick(kColours))
                        << kind
                        << QStringLiteral("SUP%1").arg(1 + stock.below(2000), 4, 10,
                                                       QLatin1Char('0'))
                        << orNull(stock, 8,
                                  QStringLiteral("6%1").arg(stock.next() % 100000000000ULL, 11, 10,
                                                            QLatin1Char('0')))
                        << cost << orNull(stock, 30, std::round(cost * 240) / 100)
                        << qlonglong(stock.below(200) - 5) << qlonglong(stock.below(20)) << brand
                        << QStringLiteral("M%1").arg(stock.below(9000) + 1000)
                        << orNull(stock, 5, stock.pick(kColours))
                        << orNull(stock, 3,
                                  QStringLiteral("%1-%2-%3")
                                      .arg(44 + stock.below(14))
                                      .arg(14 + stock.below(8))
                                      .arg(125 + 5 * stock.below(4)))
                        << orNull(stock, 6, stock.pick(kMaterials))
                        << orNull(stock, 2, 1.5 + 0.07 * stock.below(6))
                        << orNull(stock, 3, QStringLiteral("anti-reflective"))
                        << stock.pick({"unisex", "women", "men", "kids"})
                        << stock.pick({"adult", "child", "teen"}) << stock.pick(kPlaces)
                        << QStringLiteral("B%1").arg(stock.below(400)) << 15.0
                        << orNull(stock, 2, 0.05 * stock.below(5)) << qlonglong(1 + stock.below(12))
                        << qlonglong(stock.below(30))
                        << orNull(stock, 4, counted.addDays(stock.below(700)).toString(Qt::ISODate))
                        << orNull(stock, 3, counted.addDays(stock.below(700)).toString(Qt::ISODate))
                        << qlonglong(stock.oneIn(10) ? 0 : 1)
                        << person(stock)
                        // Declared without a type: months as numbers, or words.
                        << (stock.oneIn(4) ? QVariant(QStringLiteral("lifetime"))
                                           : QVariant(qlonglong(6 * stock.below(5))))
                        << orNull(stock, 2,
                                  QStringLiteral("Ordered for %1; ask at the desk.")
                                      .arg(person(stock)));
                });

        Random stores(4);
        const QStringList groups = {"GW", "OV", "LT"};
        ok = ok &&
             writer.insert(
                 QStringLiteral("Stores"), 6, storeCount(), [&](qsizetype i, QVariantList& row) {
                     // The groups take turns by row: rows 0, 3, 6 are GW, rows 1, 4, 7 are OV, and
                     // so on.
                     const QString& group = groups.at(int(i % 3));
                     // A few names recur in another group, as a store that changed hands.
                     const qsizetype n = (i % 50 == 49) ? i - 10 : i;
                     // Place and trailing number come from n. For example, i = 49 uses n = 39, the
                     // same as row 39 in the other group GW: kPlaces[39 % 14] is "Knysna" and 39 /
                     // 14 + 1 gives 3.
                     const QString name =
                         (n % 7 == 3 ? QStringLiteral("Optique %1 Élégance")
                                     : QStringLiteral("%1 ") + stores.pick(kStoreWords))
                             .arg(kPlaces.at(int(n % kPlaces.size()))) +
                         QStringLiteral(" %1").arg(n / kPlaces.size() + 1);
                     // LT stores are always 0 and take no draw. The others are NULL one time in
                     // 15, otherwise 0 one time in 8 and 1 otherwise.
                     const QVariant active = group == QLatin1String("LT") ? QVariant(0)
                                             : stores.oneIn(15)           ? null()
                                                                : QVariant(stores.oneIn(8) ? 0 : 1);
                     // The branch is an integer (1000 + i) one time in three, otherwise text such
                     // as "GW-001". The untyped column keeps both types.
                     const QVariant branch = stores.oneIn(3)
                                                 ? QVariant(qlonglong(1000 + i))
                                                 : QVariant(QStringLiteral("%1-%2").arg(group).arg(
                                                       i + 1, 3, 10, QLatin1Char('0')));
                     // The practice number is an integer from 7000000 one time in four. Otherwise
                     // it is zero-padded text beginning "0", which is NULL one time in ten.
                     const QVariant practice =
                         stores.oneIn(4) ? QVariant(qlonglong(7000000 + stores.below(999999)))
                                         : orNull(stores, 10,
                                                  QStringLiteral("0%1").arg(stores.below(999999), 6,
                                                                            10, QLatin1Char('0')));
                     row << name << group << active << branch << practice
                         << orNull(stores, 25,
                                   QStringLiteral("Shop %1, %2")
                                       .arg(1 + stores.below(80))
                                       .arg(address(stores)));
                 });

        Random aids(5);
        ok = ok &&
             writer.insert(
                 QStringLiteral("Sec_MedicalAid"), 22, aidCount(),
                 [&](qsizetype i, QVariantList& row) {
                     // Every sixtieth row reuses the name of the row 30 before it.
                     const qsizetype n = (i % 60 == 59) ? i - 30 : i;
                     // Row 7 has no key, rows where i % 9 is 4 get an integer key, and the rest
                     // get text such as "MA0001".
                     const QVariant key =
                         i == 7 ? null()
                         : i % 9 == 4
                             ? QVariant(qlonglong(1000 + i))
                             : QVariant(QStringLiteral("MA%1").arg(i + 1, 4, 10, QLatin1Char('0')));
                     // There are 14 places times 6 words, so names repeat after 84 and then gain a
                     // number. For example, n = 90 gives kPlaces[6] "Polokwane", kAidWords[90 / 14
                     // % 6 = 0] "Health Fund" and the suffix 2.
                     row << key
                         << QStringLiteral("%1 %2").arg(kPlaces.at(int(n % kPlaces.size())),
                                                        kAidWords.at(int(n / 14 % 6))) +
                                (n >= 84 ? QStringLiteral(" %1").arg(n / 84 + 1) : QString())
                         << aids.pick({"Self-administered", "Kopano Scheme Services",
                                       "Ridgeview Scheme Management", "Médiplan Admin"})
                         << (aids.oneIn(3) ? QVariant(12) : QVariant(QStringLiteral("Jan-Dec")))
                         << aids.pick({"Yes", "No"});
                     // The first three physical address lines are always filled; the last three
                     // are a place, or NULL half the time.
                     for (int line = 0; line < 6; ++line) {
                         row << (line < 3 ? QVariant(address(aids))
                                          : orNull(aids, 2, aids.pick(kPlaces)));
                     }
                     // The first two postal lines are PO boxes; the rest are a place or NULL.
                     for (int line = 0; line < 6; ++line) {
                         row << (line < 2
                                     ? QVariant(QStringLiteral("PO Box %1").arg(aids.below(9999)))
                                     : orNull(aids, 2, aids.pick(kPlaces)));
                     }
                     // A phone is always given, the fax number is NULL one time in five, and the
                     // EDI code is zero-padded from i.
                     row << orNull(aids, 10, person(aids))
                         << orNull(aids, 10, QStringLiteral("optical%1@aid.example.co.za").arg(i))
                         << phone(aids) << orNull(aids, 5, phone(aids))
                         << QStringLiteral("EDI%1").arg(i, 3, 10, QLatin1Char('0'));
                 });

        // Every row is committed at once here, since all the inserts share the single transaction
        // begun above.
        ok = ok && writer.exec(QStringLiteral("COMMIT"));
        // An error from opening takes precedence; otherwise the Writer's recorded failure is
        // reported.
        if (!ok && error.isEmpty())
            error = writer.error();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // On failure only the partial file is removed, and the file at path is left as it was.
    if (!error.isEmpty()) {
        QFile::remove(partial);
        return Outcome::failure(QStringLiteral("Could not write %1: %2").arg(path, error));
    }
    // QFile::rename does not replace an existing file, so the old one at path is removed first.
    QFile::remove(path);
    if (!QFile::rename(partial, path))
        return Outcome::failure(QStringLiteral("Could not write %1").arg(path));
    return Outcome::success();
}
