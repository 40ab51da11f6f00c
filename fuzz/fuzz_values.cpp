// The value rules: any value of any type the drivers deliver, against any search text, gives
// an answer without crashing, and the answers agree with each other.
#include "FuzzCheck.h"
#include "database/Values.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

template <typename T> T take(const uint8_t*& data, size_t& size)
{
    T value{};
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

// A value as one of the drivers could deliver it, chosen and filled from the input.
QVariant valueFrom(const uint8_t*& data, size_t& size)
{
    switch (take<uint8_t>(data, size) % 10) {
    case 0:
        return QVariant();
    case 1:
        return QVariant(QMetaType(QMetaType::QString)); // a typed NULL
    case 2:
        return QVariant(take<int>(data, size));
    case 3:
        return QVariant(take<qlonglong>(data, size));
    case 4:
        return QVariant(take<double>(data, size));
    case 5:
        return QVariant(bool(take<uint8_t>(data, size) & 1));
    case 6:
        return QVariant(QDate::fromJulianDay(take<int>(data, size)));
    case 7:
        return QVariant(QDateTime::fromMSecsSinceEpoch(take<qint32>(data, size) * 1000LL));
    case 8:
        return QVariant(QMetaType(QMetaType::Int)); // a typed NULL number
    default: {
        const size_t n = take<uint8_t>(data, size) % (size + 1);
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(n));
        data += n;
        size -= n;
        return QVariant(text);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QVariant value = valueFrom(data, size);
    const double number = take<double>(data, size);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const bool null = Values::isNull(value);
    const QString shown = Values::toText(value);
    // NULL shows as nothing and matches nothing.
    if (null) {
        FUZZ_CHECK(shown.isEmpty());
        FUZZ_CHECK(!Values::equals(value, text));
        FUZZ_CHECK(!Values::equals(value, shown));
        FUZZ_CHECK(!Values::equalsNumber(value, number));
    }
    // Text is taken unchanged, and finds itself.
    if (!null && value.typeId() == QMetaType::QString) {
        FUZZ_CHECK(shown == value.toString());
        FUZZ_CHECK(Values::equals(value, shown));
    }
    // An integer shows in plain decimal and is found by what it shows.
    if (!null && (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)) {
        FUZZ_CHECK(shown == QString::number(value.toLongLong()));
        FUZZ_CHECK(Values::equals(value, shown));
    }
    (void)Values::equals(value, text);
    if (!std::isnan(number))
        (void)Values::equalsNumber(value, number);
    return 0;
}
