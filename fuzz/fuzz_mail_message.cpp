// The message builder: whatever subject and body are typed, every header line is one a mail
// server must accept (CRLF only at line ends, at most 998 characters, no continuation line of
// only spaces), and the subject and body read back as typed once decoded.
//
// The input is the subject, a NUL byte, then the body.
#include "FuzzCheck.h"
#include "mail/MailMessage.h"
#include "tests/support/QuotedPrintable.h"

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QTimeZone>
#include <cstddef>
#include <cstdint>

namespace {

// An unstructured field's value unfolded, its encoded-words decoded; the space between two
// encoded-words is not part of the text.
QString decodedValue(QByteArray value)
{
    value.replace("\r\n", "");
    FUZZ_CHECK(value.startsWith(' '));
    value = value.mid(1);
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?([BQ])\\?([^?]*)\\?="),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(value);
    QByteArray utf8;
    qsizetype end = 0;
    bool afterWord = false;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString between = text.mid(end, match.capturedStart() - end);
        if (!(afterWord && between.trimmed().isEmpty()))
            utf8 += between.toLatin1();
        const QByteArray encoded = match.captured(2).toLatin1();
        if (match.captured(1).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0) {
            utf8 += QByteArray::fromBase64(encoded);
        } else {
            QByteArray q = encoded;
            q.replace('_', ' ');
            const std::optional<QByteArray> decoded = decodeQuotedPrintable(q);
            FUZZ_CHECK(decoded);
            utf8 += *decoded;
        }
        end = match.capturedEnd();
        afterWord = true;
    }
    utf8 += text.mid(end).toLatin1();
    return QString::fromUtf8(utf8);
}

// The subject as it is meant to be sent: one line, each line break or control character a
// space, without spaces at either end.
QString expectedSubject(const QString& typed)
{
    QString line = typed;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : line) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return line.trimmed();
}

// Every line break typed becomes CRLF.
QString expectedBody(const QString& typed)
{
    QString body = typed;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    body.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype split = input.indexOf('\0');
    const QString subject = QString::fromUtf8(split < 0 ? input : input.left(split));
    const QString body = split < 0 ? QString() : QString::fromUtf8(input.mid(split + 1));

    MailMessage message;
    message.setFrom({QStringLiteral("Front Desk"), QStringLiteral("desk@example.org")});
    message.setTo({{QString(), QStringLiteral("ann@example.com")}});
    message.setDate(QDateTime(QDate(2024, 3, 5), QTime(9, 30), QTimeZone::utc()));
    message.setMessageId(QStringLiteral("fuzz@example.org"));
    message.setSubject(subject);
    message.setBody(body);
    const QByteArray bytes = message.toBytes();

    const qsizetype headerEnd = bytes.indexOf("\r\n\r\n");
    FUZZ_CHECK(headerEnd > 0);
    const QByteArray header = bytes.left(headerEnd + 2);
    QByteArray subjectField;
    bool inSubject = false;
    for (qsizetype start = 0; start < header.size();) {
        const qsizetype crlf = header.indexOf("\r\n", start);
        FUZZ_CHECK(crlf >= 0);
        const QByteArray line = header.mid(start, crlf - start);
        FUZZ_CHECK(!line.contains('\r') && !line.contains('\n') && !line.contains('\0'));
        FUZZ_CHECK(line.size() <= 998);
        const bool continuation = line.startsWith(' ') || line.startsWith('\t');
        if (continuation)
            FUZZ_CHECK(!line.trimmed().isEmpty());
        else
            inSubject = line.startsWith("Subject:");
        if (inSubject)
            subjectField += (continuation ? "\r\n" : "") + line;
        start = crlf + 2;
    }

    const QString sentSubject = expectedSubject(subject);
    if (sentSubject.isEmpty())
        FUZZ_CHECK(subjectField.isEmpty());
    else
        FUZZ_CHECK(decodedValue(subjectField.mid(8)) == sentSubject);
    const std::optional<QByteArray> sentBody = decodeQuotedPrintable(bytes.mid(headerEnd + 4));
    FUZZ_CHECK(sentBody);
    FUZZ_CHECK(QString::fromUtf8(*sentBody) == expectedBody(body));
    return 0;
}
