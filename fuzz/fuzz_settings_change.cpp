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

// A change rewrites one line in place, or adds lines (the key, perhaps its section) and keeps
// every other line: the same lines but one at the same places, or `before` in `after` in order.
bool onlyTheChangedLine(const QList<QByteArray>& before, const QList<QByteArray>& after)
{
    if (before.size() == after.size()) {
        qsizetype differing = 0;
        for (qsizetype i = 0; i < before.size(); ++i)
            differing += before.at(i) != after.at(i) ? 1 : 0;
        return differing <= 1;
    }
    qsizetype at = 0;
    for (const QByteArray& line : before) {
        while (at < after.size() && after.at(at) != line)
            ++at;
        if (at == after.size())
            return false;
        ++at;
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
    // A removal may take out every line of that key. The byte-order mark is no line of its own:
    // a first line added to an empty file comes after it.
    const auto lines = [](QByteArray text) {
        if (text.startsWith("\xEF\xBB\xBF"))
            text.remove(0, 3);
        return text.split('\n');
    };
    if (!removing)
        FUZZ_CHECK(onlyTheChangedLine(lines(bytes), lines(written)));
    return 0;
}
