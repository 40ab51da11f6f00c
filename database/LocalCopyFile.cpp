// The copy's file: how LocalCopy writes it and reads it back.

#include "core/AtomicFile.h"
#include "database/LocalCopy.h"
#include "database/SqliteFile.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>

namespace {

// When this program started. Scratch older than that belongs to a program that has ended
// (quit, or stopped, while writing its copy): the next start removes it.
const QDateTime kStarted = QDateTime::currentDateTimeUtc();

// Room left over beside a new copy, for the rest of the computer: a tenth of the copy and
// some.
constexpr qint64 kRoomToSpare = 8 * 1024 * 1024;

// A copy read later than now by more than a clock's drift was not read by this computer's
// clock as it is: its age cannot be told.
constexpr qint64 kClockDriftSeconds = 10 * 60;

// The copy's own tables, beside the practice tables (whose names never start like this).
const QString kAbout = QStringLiteral("frontwise_copy");
const QString kColumns = QStringLiteral("frontwise_columns");

// A SQLite connection of this thread's own, closed and forgotten when it goes.
class SqliteConnection
{
public:
    SqliteConnection()
    {
        static QAtomicInt counter;
        m_name = QStringLiteral("frontwise-copy-%1").arg(counter.fetchAndAddRelaxed(1));
    }
    ~SqliteConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isValid())
                db.close();
        }
        if (QSqlDatabase::contains(m_name))
            QSqlDatabase::removeDatabase(m_name);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    QSqlDatabase open(const QString& name, const QString& options, QString* problem)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(name);
        db.setConnectOptions(options);
        if (!db.open())
            *problem = db.lastError().text();
        return db;
    }

private:
    QString m_name;
};

QString quoted(const QSqlDatabase& db, const QString& name)
{
    return db.driver()->escapeIdentifier(name, QSqlDriver::TableName);
}

// Runs a statement; its error text, or empty.
QString run(QSqlQuery& query, const QString& sql)
{
    return query.exec(sql) ? QString() : query.lastError().text();
}

QList<PracticeData::Source> shownTables()
{
    QList<PracticeData::Source> shown;
    for (const PracticeData::Source& source : PracticeData::sources()) {
        if (!source.readOnFirstUse)
            shown << source;
    }
    return shown;
}

// One practice table into the copy, under its own name, each value with the type it has; the
// types each column's values and NULLs came in go into the copy's table of columns (NULL for
// a column with no value, or no NULL).
QString copyTable(QSqlDatabase& db, const Table& table, const QString& name,
                  const std::atomic_bool* cancelled)
{
    QSqlQuery query(db);
    QStringList columns;
    QStringList places;
    for (const QString& column : table.columns()) {
        columns << quoted(db, column);
        places << QStringLiteral("?");
    }
    // No declared types: SQLite keeps each value as it is given.
    QString problem = run(query, QStringLiteral("CREATE TABLE %1 (%2)")
                                     .arg(quoted(db, name), columns.join(QLatin1Char(','))));
    if (!problem.isEmpty())
        return problem;
    if (!query.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                           .arg(quoted(db, name), places.join(QLatin1Char(',')))))
        return query.lastError().text();
    const int count = int(table.columns().size());
    QList<QMetaType> valueTypes(count);
    QList<QMetaType> nullTypes(count);
    for (qsizetype row = 0; row < table.rowCount(); ++row) {
        if (cancelled && row % 1024 == 0 && cancelled->load())
            return QStringLiteral("abandoned");
        for (int column = 0; column < count; ++column) {
            const QVariant value = table.value(row, column);
            QList<QMetaType>& types = table.isNull(row, column) ? nullTypes : valueTypes;
            if (!types[column].isValid())
                types[column] = value.metaType();
            query.bindValue(column, value);
        }
        if (!query.exec())
            return query.lastError().text();
    }
    QSqlQuery types(db);
    if (!types.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?)").arg(kColumns)))
        return types.lastError().text();
    for (int column = 0; column < count; ++column) {
        types.bindValue(0, name);
        types.bindValue(1, column);
        types.bindValue(2, table.columns().at(column));
        types.bindValue(3, QString::fromLatin1(valueTypes[column].name()));
        types.bindValue(4, QString::fromLatin1(nullTypes[column].name()));
        if (!types.exec())
            return types.lastError().text();
    }
    return QString();
}

// Everything into a new SQLite file; the reason it failed, or empty.
QString fill(QSqlDatabase& db, const PracticeData& data, const LocalCopy::Origin& origin,
             const std::atomic_bool* cancelled)
{
    QSqlQuery query(db);
    // A file no one else sees until it is whole needs no journal.
    for (const QString& sql :
         {QStringLiteral("PRAGMA journal_mode = OFF"), QStringLiteral("PRAGMA synchronous = OFF"),
          QStringLiteral("BEGIN"),
          QStringLiteral("CREATE TABLE %1 (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)")
              .arg(kAbout),
          QStringLiteral("CREATE TABLE %1 (table_name TEXT NOT NULL, position INTEGER NOT NULL, "
                         "column_name TEXT NOT NULL, value_type TEXT, null_type TEXT)")
              .arg(kColumns)}) {
        const QString problem = run(query, sql);
        if (!problem.isEmpty())
            return problem;
    }
    if (!query.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(kAbout)))
        return query.lastError().text();
    const QList<std::pair<QString, QString>> about = {
        {QStringLiteral("format_version"), QString::number(LocalCopy::kFormatVersion)},
        {QStringLiteral("read_at"), data.readAt().toUTC().toString(Qt::ISODate)},
        {QStringLiteral("server"), origin.server},
        {QStringLiteral("database"), origin.database},
    };
    for (const auto& [key, value] : about) {
        query.bindValue(0, key);
        query.bindValue(1, value);
        if (!query.exec())
            return query.lastError().text();
    }
    for (const PracticeData::Source& source : shownTables()) {
        const Result<const Table*> table = data.read(source.table);
        if (!table)
            return source.shownName(); // not there to copy: cannot happen to loaded data
        const QString problem = copyTable(db, *table.value(), source.name, cancelled);
        if (!problem.isEmpty())
            return problem;
    }
    return run(query, QStringLiteral("COMMIT"));
}

// What the copy says about itself.
struct About
{
    int formatVersion = 0;
    QDateTime readAt;
    LocalCopy::Origin origin;
};

CopyFailure failureOf(CopyFailure::Why why, QString detail = QString())
{
    CopyFailure failure;
    failure.why = why;
    failure.detail = std::move(detail);
    return failure;
}

template <typename T> Result<T> fails(const CopyFailure& failure)
{
    return Result<T>::failure(Outcome::because(failure));
}

// The first look, without SQLite: a SQLite file, as long as its header says. None when it is.
std::optional<CopyFailure> checkHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failureOf(CopyFailure::Why::NotOpened, file.errorString());
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return failureOf(CopyFailure::Why::NotSqlite);
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    const quint16 pageSizeField = qFromBigEndian<quint16>(bytes + 16);
    const qint64 pageSize = pageSizeField == 1 ? 65536 : pageSizeField;
    const quint32 pages = qFromBigEndian<quint32>(bytes + 28);
    // The page count in the header holds when its change counter and "valid for" agree, as
    // they do in every file a recent SQLite wrote.
    const bool countHolds =
        pages > 0 && qFromBigEndian<quint32>(bytes + 24) == qFromBigEndian<quint32>(bytes + 92);
    if (countHolds && file.size() < pageSize * pages)
        return failureOf(CopyFailure::Why::CutOff);
    return std::nullopt;
}

// SQLite's own word for a file whose pages do not hold together (SQLITE_CORRUPT, SQLITE_NOTADB).
bool isDamage(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("11") || code == QLatin1String("26");
}

Result<About> readAbout(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    const auto unread = [&] {
        return fails<About>(isDamage(query.lastError())
                                ? failureOf(CopyFailure::Why::Damaged, query.lastError().text())
                                : failureOf(CopyFailure::Why::NotOurs));
    };
    if (!query.exec(QStringLiteral("SELECT key, value FROM %1").arg(kAbout)))
        return unread();
    QHash<QString, QString> values;
    while (query.next())
        values.insert(query.value(0).toString(), query.value(1).toString());
    if (query.lastError().isValid())
        return unread();
    About about;
    bool number = false;
    about.formatVersion = values.value(QStringLiteral("format_version")).toInt(&number);
    about.readAt = QDateTime::fromString(values.value(QStringLiteral("read_at")), Qt::ISODate);
    about.origin.server = values.value(QStringLiteral("server"));
    about.origin.database = values.value(QStringLiteral("database"));
    if (!number)
        return fails<About>(failureOf(CopyFailure::Why::NoFormat));
    if (about.formatVersion != LocalCopy::kFormatVersion) {
        CopyFailure failure = failureOf(CopyFailure::Why::OtherFormat);
        failure.format = about.formatVersion;
        return fails<About>(failure);
    }
    if (!about.readAt.isValid())
        return fails<About>(failureOf(CopyFailure::Why::NoReadTime));
    // Offered as fresh, it would be taken over a copy of known age for as long as the clock
    // takes to catch up.
    if (QDateTime::currentDateTimeUtc().secsTo(about.readAt) > kClockDriftSeconds) {
        CopyFailure failure = failureOf(CopyFailure::Why::ReadLater);
        failure.readAt = about.readAt;
        return fails<About>(failure);
    }
    return Result<About>::success(about);
}

// One practice table back from the copy, each value in the type it was written in.
Result<Table> readTable(const QSqlDatabase& db, const PracticeData::Source& source)
{
    QSqlQuery types(db);
    types.prepare(QStringLiteral("SELECT column_name, value_type, null_type FROM %1 WHERE "
                                 "table_name = ? ORDER BY position")
                      .arg(kColumns));
    types.bindValue(0, source.name);
    if (!types.exec())
        return fails<Table>(failureOf(CopyFailure::Why::Damaged, types.lastError().text()));
    QStringList columns;
    QList<QMetaType> valueTypes;
    QList<QMetaType> nullTypes;
    while (types.next()) {
        columns << types.value(0).toString();
        valueTypes << QMetaType::fromName(types.value(1).toString().toLatin1());
        nullTypes << QMetaType::fromName(types.value(2).toString().toLatin1());
    }
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    if (columns.isEmpty() ||
        !rows.exec(
            QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(db, source.name)))) {
        CopyFailure failure = failureOf(CopyFailure::Why::NoTable);
        failure.table = source.name;
        return fails<Table>(failure);
    }
    const QSqlRecord record = rows.record();
    for (int i = 0; i < std::max(int(columns.size()), record.count()); ++i) {
        if (i >= columns.size() || i >= record.count() || record.fieldName(i) != columns.at(i)) {
            CopyFailure failure = failureOf(CopyFailure::Why::OtherColumns);
            failure.table = source.name;
            return fails<Table>(failure);
        }
    }
    std::vector<Column> data(size_t(columns.size()));
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i) {
            QVariant value = rows.value(i);
            if (value.isNull()) {
                data[size_t(i)].append(QVariant(nullTypes.at(i)), true);
                continue;
            }
            // SQLite has integers, reals, text and bytes: a flag, a date or a 32-bit number goes
            // back to what it was.
            const QMetaType type = valueTypes.at(i);
            if (type.isValid() && value.metaType() != type) {
                QVariant converted = value;
                if (converted.convert(type))
                    value = converted;
            }
            data[size_t(i)].append(value, false);
        }
    }
    if (rows.lastError().isValid())
        return fails<Table>(failureOf(CopyFailure::Why::Damaged, rows.lastError().text()));
    for (Column& column : data)
        column.squeeze();
    return Result<Table>::success(
        Table(source.schema + QLatin1Char('.') + source.name, std::move(columns), std::move(data)));
}

} // namespace

void LocalCopy::removeLeftovers() const
{
    if (m_folder.isEmpty())
        return;
    // The work folders and the half-written files of a program that ended while writing; a
    // program running now touches its own as it writes, so they are newer than this start.
    const QDir folder(m_folder);
    const QFileInfoList found = folder.entryInfoList(
        {QStringLiteral("copy-*"), QStringLiteral("lookup-copy-*.sqlite.*")},
        QDir::Dirs | QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : found) {
        if (entry.lastModified().toUTC() >= kStarted)
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

Outcome LocalCopy::write(const PracticeData& data, const std::atomic_bool* cancelled) const
{
    const QString target = path();
    const auto failed = [&](CopyFailure failure, const QString& details = QString()) {
        failure.path = QDir::toNativeSeparators(target);
        return Outcome::because(failure).withDetails(details);
    };
    const auto written = [](SystemFiles::Written written) {
        CopyFailure failure = failureOf(CopyFailure::Why::NotPutInPlace);
        failure.written = std::move(written);
        return failure;
    };
    if (!wanted(data))
        return failed(failureOf(CopyFailure::Why::NotWanted));
    if (!QDir().mkpath(m_folder))
        return failed(failureOf(CopyFailure::Why::NoFolder));
    removeLeftovers();
    // The copy is built beside the target and renamed into its place, so the disk needs room
    // for one copy (the one it replaces goes at the rename), and a margin.
    // About the last copy's size, or half what the tables hold in memory (UTF-16 text and
    // indexes) for a first one.
    qint64 held = 0;
    for (const PracticeData::Source& source : shownTables()) {
        if (const Table* table = data.table(source.table))
            held += table->heldBytes();
    }
    const qint64 expected = std::max(QFileInfo(target).size(), held / 2);
    const qint64 needed = expected + expected / 10 + kRoomToSpare;
    const QStorageInfo disk(m_folder);
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed) {
        CopyFailure failure = failureOf(CopyFailure::Why::NoRoom);
        failure.neededMb = (needed + 999999) / 1000000;
        failure.freeMb = disk.bytesAvailable() / 1000000;
        return failed(failure);
    }
    // Built in a folder of its own beside the target, which only this user may enter, and put
    // in place whole.
    QTemporaryDir scratch(QDir(m_folder).filePath(QStringLiteral("copy-XXXXXX")));
    if (!scratch.isValid())
        return failed(failureOf(CopyFailure::Why::NoScratchFolder, scratch.errorString()));
    const QString built = scratch.filePath(QStringLiteral("copy.sqlite"));
    {
        // Made readable by this user only before SQLite writes a byte into it.
        QFile made(built);
        if (!made.open(QIODevice::WriteOnly) ||
            !made.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return failed(failureOf(CopyFailure::Why::NoScratchFile, made.errorString()));
    }
    {
        SqliteConnection connection;
        QString problem;
        QSqlDatabase db = connection.open(built, QString(), &problem);
        if (problem.isEmpty())
            problem = fill(db, data, m_origin, cancelled);
        if (!problem.isEmpty()) {
            if (cancelled && cancelled->load())
                return failed(failureOf(CopyFailure::Why::Ending));
            // SQLite's own words are for whoever looks after the computer, under Details.
            const QStorageInfo after(m_folder);
            if (problem.contains(QLatin1String("disk is full")) ||
                (after.isValid() && after.bytesAvailable() >= 0 &&
                 after.bytesAvailable() < kRoomToSpare / 8))
                return failed(written({SystemFiles::Reason::DiskFull, QString()}), problem);
            return failed(failureOf(CopyFailure::Why::NotWritten), problem);
        }
    }
    const AtomicFile::Written replaced = AtomicFile::replaceWith(built, target);
    if (!replaced)
        return failed(written(replaced), replaced.detail);
    return Outcome::success();
}

namespace {

// Opens the copy read-only and checks what it says about itself. Damage inside it is found by
// reading it: SQLite checks every page a read passes through, and reading a copy reads every
// row of every table in it, so a check of every page first would only read it all twice.
template <typename Then>
auto openChecked(const QString& path, const LocalCopy::Origin& origin, Then then)
    -> decltype(then(QSqlDatabase(), About()))
{
    using Answer = decltype(then(QSqlDatabase(), About()));
    const auto refused = [&](CopyFailure failure) {
        failure.path = QDir::toNativeSeparators(path);
        return Answer::failure(Outcome::because(failure));
    };
    const auto refusedFor = [&](const Outcome& why) {
        return refused(why.reason().value<CopyFailure>());
    };
    // The copy is the program's own: a link or a pipe in its place is not followed, and a pipe
    // is never opened (it would wait for a writer for ever).
    if (AtomicFile::isOtherThanOrdinary(path))
        return refused(failureOf(CopyFailure::Why::NotOrdinary));
    if (!QFileInfo(path).isFile())
        return refused(failureOf(CopyFailure::Why::None));
    if (const std::optional<CopyFailure> header = checkHeader(path))
        return refused(*header);
    bool privateCopy = false;
    const QString uri = SqliteFile::uri(path, &privateCopy);
    if (privateCopy)
        return refused(failureOf(CopyFailure::Why::NotOurs));
    SqliteConnection connection;
    QString problem;
    const QSqlDatabase db =
        connection.open(uri, QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"), &problem);
    if (!problem.isEmpty())
        return refused(failureOf(CopyFailure::Why::NotOpened, problem));
    const Result<About> about = readAbout(db);
    if (!about)
        return refusedFor(about.outcome());
    if (!(about.value().origin == origin)) {
        CopyFailure failure = failureOf(CopyFailure::Why::OtherDatabase);
        failure.held = about.value().origin;
        failure.wanted = origin;
        return refused(failure);
    }
    Answer answer = then(db, about.value());
    if (!answer)
        return refusedFor(answer.outcome());
    return answer;
}

} // namespace

Result<LocalCopy::Facts> LocalCopy::facts() const
{
    const QString file = path();
    return openChecked(file, m_origin, [&](const QSqlDatabase&, const About& about) {
        return Result<Facts>::success(Facts{about.readAt, QFileInfo(file).size()});
    });
}

Result<PracticeData> LocalCopy::read() const
{
    removeLeftovers();
    const QString file = path();
    const Origin origin = m_origin;
    return openChecked(file, m_origin, [&](const QSqlDatabase& db, const About& about) {
        std::array<std::optional<Table>, kPracticeTableCount> tables;
        for (const PracticeData::Source& source : shownTables()) {
            Result<Table> table = readTable(db, source);
            if (!table)
                return Result<PracticeData>::failure(table.outcome());
            tables[indexOf(source.table)] = std::move(table).value();
        }
        return Result<PracticeData>::success(PracticeData::fromCopy(
            std::move(tables),
            DatabaseName{DatabaseName::Kind::Copy, origin.database, origin.server, about.readAt}));
    });
}
