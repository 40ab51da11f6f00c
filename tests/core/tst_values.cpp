/*
 * Checks Values' three rules on driver-read values against fixed rows: the text shown for a value,
 * whether a typed search text matches it, and whether it equals a number. Each rule is
 * table-driven: a `_data` slot lists rows and its partner slot fetches one row and compares. Rows
 * mix the value types and NULL shapes that different drivers give. One round-trip property ties
 * the first two rules together: a value always matches its own shown text.
 */
#include "database/Values.h"

#include <QDate>
#include <QLocale>
#include <QTest>

// Values arrive typed by whichever driver read them: ODBC gives int and NULLs typed like the
// column, SQLite gives qlonglong and NULL strings. The rules must not care which.
class TestValues : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the default locale for the whole run, so the date rows' expected texts, built with
    // QLocale(), come out the same on any machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::SouthAfrica)); }

    void toText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << QVariant(QStringLiteral(" Menlyn  Eyecare "))
                              << " Menlyn  Eyecare ";
        QTest::newRow("non-ascii text")
            << QVariant(QStringLiteral("Ωmega Optics")) << "Ωmega Optics";
        QTest::newRow("int") << QVariant(1042) << "1042";
        QTest::newRow("negative longlong") << QVariant(qlonglong(-7012345678)) << "-7012345678";
        // The largest quint64 does not fit a qlonglong, yet its full digits are expected.
        QTest::newRow("unsigned") << QVariant(quint64(18446744073709551615ULL))
                                  << "18446744073709551615";
        QTest::newRow("whole float") << QVariant(12.0) << "12";
        // 0.1 + 0.2 is 0.30000000000000004 as a double; the expected "0.3" shows the text is
        // rounded, not printed in full.
        QTest::newRow("float") << QVariant(0.1 + 0.2) << "0.3";
        // 123456.789012345678 kept to 15 significant digits gives 123456.789012346: six before the
        // point, nine after, the last rounded up.
        QTest::newRow("float 15 digits") << QVariant(123456.789012345678) << "123456.789012346";
        // Large magnitudes are expected in exponent form rather than as 21 digits.
        QTest::newRow("large float") << QVariant(1e20) << "1e+20";
        QTest::newRow("true") << QVariant(true) << "True";
        QTest::newRow("false") << QVariant(false) << "False";
        QTest::newRow("date") << QVariant(QDate(2026, 3, 9))
                              << QLocale().toString(QDate(2026, 3, 9), QLocale::ShortFormat);
        QTest::newRow("invalid variant") << QVariant() << "";
        // NULL typed as a string, as SQLite returns it; it must read as empty, like the invalid
        // variant.
        QTest::newRow("null string (SQLite NULL)")
            << QVariant(QMetaType::fromType<QString>()) << "";
        // NULL typed like its int column, as ODBC returns it.
        QTest::newRow("null int (ODBC NULL)") << QVariant(QMetaType(QMetaType::Int)) << "";
        QTest::newRow("null date") << QVariant(QMetaType(QMetaType::QDate)) << "";
        // Empty text also gives "", so toText alone cannot tell NULL from empty; equals can
        // (compare the "empty text" and "null string" rows below).
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << "";
    }

    void toText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(Values::toText(value), expected);
    }

    void equals_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        const QVariant name(QStringLiteral("Karoo Health"));
        // Text is matched exactly: case, trailing and doubled spaces all count.
        QTest::newRow("text exact") << name << "Karoo Health" << true;
        QTest::newRow("text other case") << name << "karoo health" << false;
        QTest::newRow("text trailing space") << name << "Karoo Health " << false;
        QTest::newRow("text inner spaces") << name << "Karoo  Health" << false;
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << "" << true;
        QTest::newRow("int") << QVariant(1042) << "1042" << true;
        QTest::newRow("longlong") << QVariant(qlonglong(1042)) << "1042" << true;
        QTest::newRow("int other") << QVariant(1042) << "1043" << false;
        // Numbers are compared by value, so "1042.0" parses to the same number as 1042.
        QTest::newRow("int from 1042.0") << QVariant(1042) << "1042.0" << true;
        QTest::newRow("int, text not a number") << QVariant(1042) << "MA1042" << false;
        // Empty search text never matches a number, not even 0.
        QTest::newRow("int, empty text") << QVariant(0) << "" << false;
        // The double 0.30000000000000004 matches its shown text "0.3", so the comparison goes
        // through the rounding that toText uses.
        QTest::newRow("float shown text") << QVariant(0.1 + 0.2) << "0.3" << true;
        QTest::newRow("float other") << QVariant(12.5) << "12.6" << false;
        QTest::newRow("float, not a number") << QVariant(12.5) << "twelve" << false;
        QTest::newRow("bool true") << QVariant(true) << "True" << true;
        // A flag matches both its shown word and "1".
        QTest::newRow("bool 1") << QVariant(true) << "1" << true;
        QTest::newRow("bool false vs True") << QVariant(false) << "True" << false;
        QTest::newRow("bool, not a flag") << QVariant(true) << "yes please" << false;
        // A date matches both ISO text and the locale's short form.
        QTest::newRow("date iso") << QVariant(QDate(2026, 3, 9)) << "2026-03-09" << true;
        QTest::newRow("date shown text")
            << QVariant(QDate(2026, 3, 9))
            << QLocale().toString(QDate(2026, 3, 9), QLocale::ShortFormat) << true;
        QTest::newRow("date other") << QVariant(QDate(2026, 3, 9)) << "2026-03-10" << false;
        QTest::newRow("date, not a date") << QVariant(QDate(2026, 3, 9)) << "soon" << false;
        // NULL never matches, whether it is typed as a string or an int and whether the text is ""
        // or "0".
        QTest::newRow("null string") << QVariant(QMetaType::fromType<QString>()) << "" << false;
        QTest::newRow("null int") << QVariant(QMetaType(QMetaType::Int)) << "" << false;
        QTest::newRow("null int vs 0") << QVariant(QMetaType(QMetaType::Int)) << "0" << false;
        QTest::newRow("invalid") << QVariant() << "" << false;
    }

    void equals()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(Values::equals(value, text), matches);
    }

    void shownTextAlwaysFindsItsValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("int") << QVariant(7012345);
        // 1/3 has more digits than the 15 shown, so this row fails if equals compares the full
        // double.
        QTest::newRow("float") << QVariant(1.0 / 3.0);
        QTest::newRow("bool") << QVariant(false);
        QTest::newRow("date") << QVariant(QDate(1999, 12, 31));
        QTest::newRow("text") << QVariant(QStringLiteral("Optique Élégance"));
    }

    void shownTextAlwaysFindsItsValue()
    {
        // A key shown in a list is searched for again by its text: it must find its row.
        QFETCH(QVariant, value);
        QVERIFY(Values::equals(value, Values::toText(value)));
    }

    void equalsNumber_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("isZero");
        QTest::newRow("int 0") << QVariant(0) << true;
        QTest::newRow("longlong 0") << QVariant(qlonglong(0)) << true;
        QTest::newRow("int 1") << QVariant(1) << false;
        QTest::newRow("int 2") << QVariant(2) << false;
        // false counts as 0 here.
        QTest::newRow("bool false") << QVariant(false) << true;
        QTest::newRow("bool true") << QVariant(true) << false;
        QTest::newRow("float 0") << QVariant(0.0) << true;
        // Text holding a number counts by its value; other text ("No") does not.
        QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << true;
        QTest::newRow("text no") << QVariant(QStringLiteral("No")) << false;
        // NULL is never equal to 0, whatever its type.
        QTest::newRow("null int") << QVariant(QMetaType(QMetaType::Int)) << false;
        QTest::newRow("null string") << QVariant(QMetaType::fromType<QString>()) << false;
    }

    void equalsNumber()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, isZero);
        QCOMPARE(Values::equalsNumber(value, 0), isZero);
    }
};

QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
