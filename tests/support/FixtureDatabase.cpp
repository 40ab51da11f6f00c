/*
 * Builds a throwaway SQLite file in a temporary folder for a single test. standardSchema gives
 * untyped CREATE TABLE statements, and standardSchemaWithout rewrites one of them with a column
 * dropped. create runs a schema and then the test's own statements in one transaction, over a Qt
 * SQL connection that is named for this object and removed before it returns. The path is fixed at
 * construction, so create can be called again, and each call deletes the previous file first;
 * settings points the application at that path.
 */
#include "FixtureDatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// m_dir is declared before m_path, so the folder already exists when the path is built from it.
FixtureDatabase::FixtureDatabase() : m_path(m_dir.filePath(QStringLiteral("practice.sqlite"))) {}

QStringList FixtureDatabase::standardSchema()
{
    QStringList aidColumns = {QStringLiteral("MedicalAidKey"), QStringLiteral("MedicalAidName"),
                              QStringLiteral("Administrator"), QStringLiteral("Period"),
                              QStringLiteral("Contracted")};
    // The medical aid table gets 5 leading columns, then 6 physical and 6 postal address lines,
    // then 5 more: 22 columns in all.
    for (int i = 1; i <= 6; ++i)
        aidColumns << QStringLiteral("MedicalAidPhysicalAddress%1").arg(i);
    for (int i = 1; i <= 6; ++i)
        aidColumns << QStringLiteral("MedicalAidPostalAddress%1").arg(i);
    aidColumns << QStringLiteral("MedicalAidContactPerson")
               << QStringLiteral("MedicalAidEMailAddress")
               << QStringLiteral("MedicalAidPhoneNumber") << QStringLiteral("MedicalAidFaxNumber")
               << QStringLiteral("EDICode");
    return {
        QStringLiteral("CREATE TABLE Codes_ICD (ICDCode, ICDDescription)"),
        QStringLiteral("CREATE TABLE Stock_FieldsStd (StockCode, Description)"),
        QStringLiteral("CREATE TABLE Stock_Supplier (SupplierCode, SupplierName)"),
        QStringLiteral("CREATE TABLE Stores (StoreName, BuyingGroup, IsActive, BranchCode, "
                       "PracticeNo, StoreAdress)"),
        QStringLiteral("CREATE TABLE Sec_MedicalAid (%1)")
            .arg(aidColumns.join(QLatin1String(", "))),
    };
}

QStringList FixtureDatabase::standardSchemaWithout(const QString& table, const QString& column)
{
    QStringList schema = standardSchema();
    // The " (" ending the head means a table name that is only a prefix of another, such as
    // "Stock", matches no statement.
    const QString head = QStringLiteral("CREATE TABLE %1 (").arg(table);
    for (QString& statement : schema) {
        if (!statement.startsWith(head))
            continue;
        // For "CREATE TABLE Stock_Supplier (SupplierCode, SupplierName)", mid drops the head,
        // chopped drops ")", and the split gives the two names; removeOne drops only the first
        // match and leaves the list as it was for an unknown column.
        QStringList columns = statement.mid(head.size()).chopped(1).split(QLatin1String(", "));
        columns.removeOne(column);
        statement = head + columns.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    return schema;
}

bool FixtureDatabase::create(const QStringList& statements)
{
    return create(standardSchema(), statements);
}

bool FixtureDatabase::create(const QStringList& schema, const QStringList& statements)
{
    if (!m_dir.isValid()) {
        qWarning("could not make a temporary folder");
        return false;
    }
    // Deleting the old file lets a second create start empty; an absent file is not an error here.
    QFile::remove(m_path);
    // The object's address gives each live fixture its own connection name, so two fixtures never
    // share a registered connection.
    const QString name = QStringLiteral("fixture-%1").arg(quintptr(this));
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        if (!db.open()) {
            qWarning("%s", qPrintable(db.lastError().text()));
            ok = false;
        } else {
            QSqlQuery query(db);
            db.transaction();
            // The schema runs before the test's statements, so those statements can fill or alter
            // the standard tables; the first failure stops the loop and its statement text goes
            // into the warning.
            for (const QString& statement : schema + statements) {
                if (!query.exec(statement)) {
                    qWarning("%s", qPrintable(statement + QStringLiteral(": ") +
                                              query.lastError().text()));
                    ok = false;
                    break;
                }
            }
            db.commit();
            db.close();
        }
    }
    // The QSqlDatabase handle went out of scope with the block above, so no handle still refers to
    // the connection when it is removed.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Only the SQLite file is set; every other setting keeps AppSettings' default.
AppSettings FixtureDatabase::settings() const
{
    AppSettings s;
    s.database.sqliteFile = m_path;
    return s;
}
