// Builds the demo practice database: runs an SQL script into a new SQLite file through Qt SQL,
// so no sqlite3 program is needed at build time.
//
//   frontwise_make_demo_database demo/practice-demo.sql out/practice-demo.sqlite
//
// The file is written beside the target under a temporary name and renamed into place only
// when every statement ran, so a failed build never leaves a half-filled database behind.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>

namespace {

struct Statement
{
    QString text;
    int line = 0; // where it starts, for error texts
};

// Splits a script at the semicolons that end statements: not those inside quotes, quoted
// names or comments.
QList<Statement> splitStatements(const QString& script)
{
    QList<Statement> statements;
    Statement current;
    int line = 1;
    QChar quote; // the open quote character, if any
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < script.size() ? script.at(i + 1) : QChar();
        if (c == QLatin1Char('\n'))
            ++line;
        if (quote.isNull()) {
            if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                while (i < script.size() && script.at(i) != QLatin1Char('\n'))
                    ++i;
                ++line;
                current.text += QLatin1Char('\n');
                continue;
            }
            if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
                const qsizetype stop = end < 0 ? script.size() : end + 2;
                line += int(QStringView(script).mid(i, stop - i).count(QLatin1Char('\n')));
                i = stop - 1;
                continue;
            }
            if (c == QLatin1Char(';')) {
                if (!current.text.trimmed().isEmpty())
                    statements << current;
                current = Statement();
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
        } else if (c == quote) {
            quote = QChar(); // a doubled quote closes and reopens, which comes to the same
        }
        if (current.text.trimmed().isEmpty() && !c.isSpace())
            current.line = line;
        current.text += c;
    }
    if (!current.text.trimmed().isEmpty())
        statements << current;
    return statements;
}

int fail(const QString& text)
{
    std::fprintf(stderr, "make_demo_database: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return fail(QStringLiteral("usage: make_demo_database SCRIPT.sql OUTPUT.sqlite"));
    const QString scriptPath = arguments.at(1);
    const QString outputPath = arguments.at(2);
    const QString partialPath = outputPath + QStringLiteral(".partial");

    QFile scriptFile(scriptPath);
    if (!scriptFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1: %2").arg(scriptPath, scriptFile.errorString()));
    const QString script = QString::fromUtf8(scriptFile.readAll());

    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return fail(QStringLiteral("the Qt SQLite driver (QSQLITE) is not installed"));
    QDir().mkpath(QFileInfo(outputPath).absolutePath());
    QFile::remove(partialPath);

    bool ok = true;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(partialPath);
        if (!db.open()) {
            ok = false;
            error = QStringLiteral("cannot create %1: %2").arg(partialPath, db.lastError().text());
        }
        const QList<Statement> statements = ok ? splitStatements(script) : QList<Statement>();
        for (const Statement& statement : statements) {
            QSqlQuery query(db);
            if (!query.exec(statement.text)) {
                ok = false;
                error = QStringLiteral("%1:%2: %3")
                            .arg(scriptPath)
                            .arg(statement.line)
                            .arg(query.lastError().text());
                break;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    if (!ok) {
        QFile::remove(partialPath);
        return fail(error);
    }
    QFile::remove(outputPath);
    if (!QFile::rename(partialPath, outputPath))
        return fail(QStringLiteral("cannot move %1 into place as %2").arg(partialPath, outputPath));
    return 0;
}
