// Changing one setting: the value reads back exactly as given, no other setting changes, and
// every other line of the file stays as it was, in order.
#include "FuzzCheck.h"
#include "settings/IniFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace {

const QStringList& keys()
{
    static const QStringList all = {
        QStringLiteral("Database/Server"), QStringLiteral("Database/Password"),
        QStringLiteral("Mail/Server"),     QStringLiteral("Mail/Password"),
        QStringLiteral("Mail/Address"),    QStringLiteral("New Section/Key"),
        QStringLiteral("database/server"),
    };
    return all;
}

// True when `before` appears in `after` in order, leaving out at most `skips` of its lines.
bool keptInOrder(const QList<QByteArray>& before, const QList<QByteArray>& after, int skips)
{
    qsizetype at = 0;
    for (const QByteArray& line : before) {
        qsizetype found = after.indexOf(line, at);
        if (found < 0) {
            if (--skips < 0)
                return false;
            continue;
        }
        at = found + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const QString key = keys().at(data[0] % keys().size());
    const bool removing = data[1] % 5 == 0;
    const size_t valueSize = data[2] % (size - 2);
    const QString value =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 3), qsizetype(valueSize));
    const QByteArray bytes(reinterpret_cast<const char*>(data + 3 + valueSize),
                           static_cast<qsizetype>(size - 3 - valueSize));

    Result<IniFile> parsed = IniFile::parse(bytes);
    if (!parsed)
        return 0;
    IniFile file = std::move(parsed).value();
    QList<std::optional<QString>> others;
    for (const QString& other : keys())
        others << file.value(other);

    if (removing) {
        file.remove(key);
    } else if (!file.setValue(key, value)) {
        FUZZ_CHECK(file.toBytes() == bytes); // a refused change changes nothing
        return 0;
    }
    const QByteArray written = file.toBytes();
    const Result<IniFile> again = IniFile::parse(written);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.value().toBytes() == written);
    FUZZ_CHECK(again.value().value(key) ==
               (removing ? std::nullopt : std::optional<QString>(value)));
    for (qsizetype i = 0; i < keys().size(); ++i) {
        if (keys().at(i).compare(key, Qt::CaseInsensitive) != 0)
            FUZZ_CHECK(again.value().value(keys().at(i)) == others.at(i));
    }
    // A change rewrites one line; a removal may take out every line of that key.
    if (!removing)
        FUZZ_CHECK(keptInOrder(bytes.split('\n'), written.split('\n'), 1));
    return 0;
}
