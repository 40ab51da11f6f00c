#pragma once

#include <QByteArray>
#include <optional>

// Quoted-printable decoding for checking what the message builder wrote. Written here rather
// than borrowed from the code under test, so a shared mistake cannot hide. Nothing for an
// "=" that is neither a soft line break nor followed by two hex digits.
inline std::optional<QByteArray> decodeQuotedPrintable(const QByteArray& encoded)
{
    QByteArray decoded;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded.at(i) != '=') {
            decoded += encoded.at(i);
        } else if (encoded.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else {
            bool ok = false;
            decoded += char(encoded.mid(i + 1, 2).toInt(&ok, 16));
            if (!ok)
                return std::nullopt;
            i += 2;
        }
    }
    return decoded;
}
