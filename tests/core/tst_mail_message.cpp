// The pure rules of outgoing mail: reading typed address lists and building the message text.
// What a real server and an independent parser make of the result is in tst_mail_smtp.

#include "QuotedPrintable.h"
#include "mail/AddressList.h"
#include "mail/MailMessage.h"
#include "text/MailTexts.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

namespace {

// Turns addresses into "name|address" strings, so lists compare with QCOMPARE and print readably.
// An empty name gives a leading '|'.
QStringList described(const QList<MailAddress>& addresses)
{
    QStringList result;
    for (const MailAddress& address : addresses)
        result << address.name + u'|' + address.address;
    return result;
}

// The reverse of described(). The name is everything before the first '|', and section(u'|', 1)
// keeps everything after it as the address.
QList<MailAddress> addressesFrom(const QStringList& described)
{
    QList<MailAddress> result;
    for (const QString& entry : described)
        result << MailAddress{entry.section(u'|', 0, 0), entry.section(u'|', 1)};
    return result;
}

// The value of a folded header field, with its encoded-words decoded.
QString unfoldedValue(const QByteArray& field)
{
    // The field name is dropped up to the colon, then the final CRLF, then every fold CRLF. A
    // fold's leading space stays as the gap between words. For example, "Subject: a\r\n b\r\n"
    // becomes " a b".
    QByteArray value = field.mid(field.indexOf(':') + 1);
    value.chop(2); // the final CRLF
    value.replace("\r\n", "");
    // Drops the one space after the colon.
    value = value.mid(1);
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
    // Only a value that starts with an encoded-word is decoded. Anything else is returned as its
    // Latin-1 text.
    if (!value.startsWith("=?"))
        return QString::fromLatin1(value);
    QByteArray utf8;
    auto matches = word.globalMatch(QString::fromLatin1(value));
    // The base64 payloads are joined before UTF-8 decoding. Spaces between adjacent encoded-words
    // drop out, and a character is only whole once its pieces are joined.
    while (matches.hasNext())
        utf8 += QByteArray::fromBase64(matches.next().captured(1).toLatin1());
    return QString::fromUtf8(utf8);
}

} // namespace

// Tests the address parser and the message builder's pieces: body encoding, subject and address
// fields, the date, the message id, and the whole message text.
class MailMessageTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesAddressLists_data();
    void parsesAddressLists();
    void rejectsBadAddressLists_data();
    void rejectsBadAddressLists();
    void readsSenderAddress_data();
    void readsSenderAddress();

    void encodesBodyAsQuotedPrintable_data();
    void encodesBodyAsQuotedPrintable();
    void keepsLongBodiesDecodable_data();
    void keepsLongBodiesDecodable();

    void encodesSubjects_data();
    void encodesSubjects();
    void foldsLongSubjects_data();
    void foldsLongSubjects();
    void formatsAddressFields_data();
    void formatsAddressFields();
    void formatsDates_data();
    void formatsDates();
    void makesUniqueMessageIds();
    void buildsWholeMessage_data();
    void buildsWholeMessage();
};

// Each row is what a user typed and the expected "name|address" entries in order.
void MailMessageTest::parsesAddressLists_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("bare address") << QStringLiteral("bob@example.com")
                                  << QStringList{QStringLiteral("|bob@example.com")};
    // Both ; and , separate entries, but a comma inside a quoted name belongs to the name.
    QTest::newRow("mixed separators and names")
        << QStringLiteral(
               "Ann Smith <ann@example.com>; bob@example.com, \"Lee, K\" <k@example.org>")
        << QStringList{QStringLiteral("Ann Smith|ann@example.com"),
                       QStringLiteral("|bob@example.com"), QStringLiteral("Lee, K|k@example.org")};
    QTest::newRow("brackets without name") << QStringLiteral("  <ann@example.com>  ")
                                           << QStringList{QStringLiteral("|ann@example.com")};
    QTest::newRow("stray separators")
        << QStringLiteral(" ;ann@example.com;; , bob@example.org;")
        << QStringList{QStringLiteral("|ann@example.com"), QStringLiteral("|bob@example.org")};
    // Inside a quoted name, a backslash escapes a quote or a backslash. The parsed name holds the
    // plain characters.
    QTest::newRow("escaped quotes in name")
        << QStringLiteral("\"Say \\\"Hi\\\" \\\\ now\" <s@example.com>")
        << QStringList{QStringLiteral("Say \"Hi\" \\ now|s@example.com")};
    QTest::newRow("spaces in name collapse")
        << QStringLiteral("Ann \t  Smith <ann@example.com>")
        << QStringList{QStringLiteral("Ann Smith|ann@example.com")};
    QTest::newRow("unusual but valid local part")
        << QStringLiteral("o'brien+desk_1@mail.example.co.uk")
        << QStringList{QStringLiteral("|o'brien+desk_1@mail.example.co.uk")};
    // The domain comes back in its ASCII form. The display name is kept as typed.
    QTest::newRow("international domain and name")
        << QStringLiteral("Jörg Müller <jm@müller.de>")
        << QStringList{QStringLiteral("Jörg Müller|jm@xn--mller-kva.de")};
    QTest::newRow("angle bracket inside quoted name")
        << QStringLiteral("\"A <B>, C\" <c@example.com>")
        << QStringList{QStringLiteral("A <B>, C|c@example.com")};
}

void MailMessageTest::parsesAddressLists()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);

    // MailTexts::problem() is used only to turn a failure into readable text for the failure
    // message.
    const MailResult<QList<MailAddress>> parsed = AddressList::parse(typed);
    QVERIFY2(parsed.ok(), qPrintable(MailTexts::problem(parsed.problem())));
    QCOMPARE(described(parsed.value()), expected);
}

void MailMessageTest::rejectsBadAddressLists_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    // Rows that contain a line break only require that the message mentions "line break".
    const QString lineBreak = QStringLiteral("line break");
    QTest::newRow("empty") << QString() << QStringLiteral("No recipient was given.");
    QTest::newRow("only separators")
        << QStringLiteral(" ; , ") << QStringLiteral("No recipient was given.");
    QTest::newRow("no domain") << QStringLiteral("x@")
                               << QStringLiteral("\"x@\" is not a valid e-mail address.");
    // One bad entry fails the whole list even after a valid one. The test function also checks
    // that no partial list is returned.
    QTest::newRow("bad entry after good one")
        << QStringLiteral("Ann <ann@example.com>, x@")
        << QStringLiteral("\"x@\" is not a valid e-mail address.");
    QTest::newRow("no local part")
        << QStringLiteral("@example.com") << QStringLiteral("\"@example.com\" is not a valid");
    QTest::newRow("no at sign") << QStringLiteral("ann")
                                << QStringLiteral("\"ann\" is not a valid");
    // A domain needs at least one dot, and its last label may not be all digits, so bare IP
    // addresses are refused.
    QTest::newRow("single-label domain")
        << QStringLiteral("ann@example") << QStringLiteral("\"ann@example\" is not a valid");
    QTest::newRow("numeric top-level domain")
        << QStringLiteral("ann@192.168.1.5") << QStringLiteral("\"ann@192.168.1.5\" is not");
    QTest::newRow("two at signs") << QStringLiteral("ann@@example.com")
                                  << QStringLiteral("\"ann@@example.com\" is not a valid");
    QTest::newRow("space in domain") << QStringLiteral("ann@exa mple.com")
                                     << QStringLiteral("\"ann@exa mple.com\" is not a valid");
    QTest::newRow("hyphen-led label") << QStringLiteral("ann@-example.com")
                                      << QStringLiteral("\"ann@-example.com\" is not a valid");
    QTest::newRow("double dot") << QStringLiteral("ann..b@example.com")
                                << QStringLiteral("\"ann..b@example.com\" is not a valid");
    // Non-ASCII is accepted in the domain (see the parse rows) but not in the local part.
    QTest::newRow("non-ASCII local part") << QStringLiteral("jörg@example.de")
                                          << QStringLiteral("\"jörg@example.de\" is not a valid");
    // Without a separator, the two addresses are read as one invalid entry, quoted whole in the
    // message.
    QTest::newRow("missing separator")
        << QStringLiteral("ann@example.com bob@example.com")
        << QStringLiteral("\"ann@example.com bob@example.com\" is not a valid");
    QTest::newRow("text after bracket") << QStringLiteral("Ann <ann@example.com> bob@example.com")
                                        << QStringLiteral("is not a valid e-mail address.");
    QTest::newRow("unclosed bracket") << QStringLiteral("Ann <ann@example.com; bob@example.com")
                                      << QStringLiteral("is not a valid e-mail address.");
    QTest::newRow("empty brackets")
        << QStringLiteral("Ann <>") << QStringLiteral("\"Ann <>\" is not a valid");
    QTest::newRow("unclosed quote") << QStringLiteral("\"Ann <ann@example.com>")
                                    << QStringLiteral("is not a valid e-mail address.");
    // CRLF, LF, a lone CR and U+2028 all count as line breaks and are refused. Typed text
    // therefore cannot start a new header line.
    QTest::newRow("CRLF starting a header")
        << QStringLiteral("ann@example.com\r\nBcc: x@example.com") << lineBreak;
    QTest::newRow("LF between addresses")
        << QStringLiteral("ann@example.com\nbob@example.com") << lineBreak;
    QTest::newRow("lone CR") << QStringLiteral("ann@example.com\r") << lineBreak;
    QTest::newRow("Unicode line separator")
        << QStringLiteral("ann@example.com\u2028bob@example.com") << lineBreak;
}

void MailMessageTest::rejectsBadAddressLists()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);

    const MailResult<QList<MailAddress>> parsed = AddressList::parse(typed);
    QVERIFY(!parsed.ok());
    // On failure the value is empty rather than holding the entries read before the bad one.
    QVERIFY(parsed.value().isEmpty());
    QVERIFY2(MailTexts::problem(parsed.problem()).contains(message),
             qPrintable(MailTexts::problem(parsed.problem())));
}

void MailMessageTest::readsSenderAddress_data()
{
    QTest::addColumn<QString>("typed");
    // A '|' in the expected column marks a success row. Otherwise the column is a piece of the
    // failure text.
    QTest::addColumn<QString>("expected"); // "name|address", or a part of the failure text

    // Outer spaces are trimmed before the address is read.
    QTest::newRow("bare") << QStringLiteral(" desk@practice.example ")
                          << QStringLiteral("|desk@practice.example");
    QTest::newRow("with name") << QStringLiteral("Eye Care Centre <desk@practice.example>")
                               << QStringLiteral("Eye Care Centre|desk@practice.example");
    // parseSingle() refuses a list even when every entry is valid.
    QTest::newRow("two addresses") << QStringLiteral("a@practice.example, b@practice.example")
                                   << QStringLiteral("is not a single e-mail address.");
    QTest::newRow("empty") << QStringLiteral(" ") << QStringLiteral("No e-mail address was given.");
    QTest::newRow("injected header")
        << QStringLiteral("desk@practice.example\r\nBcc: x@example.com")
        << QStringLiteral("line break");
    QTest::newRow("malformed") << QStringLiteral("desk@")
                               << QStringLiteral("\"desk@\" is not a valid");
}

void MailMessageTest::readsSenderAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    // Sender parsing shares the list parser's address rules, but must yield exactly one address.
    const MailResult<MailAddress> parsed = AddressList::parseSingle(typed);
    if (expected.contains(u'|')) {
        QVERIFY2(parsed.ok(), qPrintable(MailTexts::problem(parsed.problem())));
        QCOMPARE(described({parsed.value()}), QStringList{expected});
    } else {
        QVERIFY(!parsed.ok());
        QVERIFY2(MailTexts::problem(parsed.problem()).contains(expected),
                 qPrintable(MailTexts::problem(parsed.problem())));
    }
}

void MailMessageTest::encodesBodyAsQuotedPrintable_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("expected");

    // Each row is a body and its exact quoted-printable bytes. Every line ends in CRLF.
    QTest::newRow("final line break kept") << QStringLiteral("Hello\n") << QByteArray("Hello\r\n");
    // With no final line break, the output ends in the soft break "=\r\n", so decoding adds no
    // newline.
    QTest::newRow("no final line break added")
        << QStringLiteral("Hello") << QByteArray("Hello=\r\n");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("only line breaks") << QStringLiteral("\n\n") << QByteArray("\r\n\r\n");
    QTest::newRow("CRLF, CR and LF all become CRLF")
        << QStringLiteral("a\r\nb\rc\n") << QByteArray("a\r\nb\r\nc\r\n");
    QTest::newRow("equals sign") << QStringLiteral("x = 1\n") << QByteArray("x =3D 1\r\n");
    // Only whitespace right before a line break is escaped: tab as =09 and space as =20.
    // Whitespace elsewhere stays literal.
    QTest::newRow("trailing whitespace")
        << QStringLiteral("end  \ttab\t\nspace \n") << QByteArray("end  \ttab=09\r\nspace=20\r\n");
    // Each UTF-8 byte of a non-ASCII character becomes its own =XX escape.
    QTest::newRow("UTF-8") << QStringLiteral("Grüße\n") << QByteArray("Gr=C3=BC=C3=9Fe\r\n");
    // "From" at the very start of a line gets its F escaped. The same word later in a line is left
    // alone.
    QTest::newRow("mbox From line")
        << QStringLiteral("From here\nnot From\n") << QByteArray("=46rom here\r\nnot From\r\n");
    // Leading dots are left alone. Dot-stuffing is not the encoder's job.
    QTest::newRow("dots left to the SMTP client")
        << QStringLiteral(".\n..\n.x\n") << QByteArray(".\r\n..\r\n.x\r\n");
    // 80 a's exceed the line limit. The result is 75 a's plus "=" (76 characters), a soft break,
    // then the remaining 5 a's.
    QTest::newRow("long line wraps softly")
        << QString(QString(80, u'a') + u'\n')
        << QByteArray(QByteArray(75, 'a') + "=\r\n" + QByteArray(5, 'a') + "\r\n");
    // 74 a's plus the six-character "=C3=A9" would pass 75, so the wrap comes before the escape
    // instead of inside it. The last line ends in "=" because there is no final newline.
    QTest::newRow("escape never split by wrap")
        << QString(QString(74, u'a') + QStringLiteral("é"))
        << QByteArray(QByteArray(74, 'a') + "=\r\n=C3=A9=\r\n");
}

void MailMessageTest::encodesBodyAsQuotedPrintable()
{
    QFETCH(QString, body);
    QFETCH(QByteArray, expected);

    QCOMPARE(MailMessage::quotedPrintable(body), expected);
}

void MailMessageTest::keepsLongBodiesDecodable_data()
{
    QTest::addColumn<QString>("body");

    QString mixed;
    // Forty repeats of text containing '=', umlauts and a four-byte emoji make one line far longer
    // than 76 encoded characters.
    for (int i = 0; i < 40; ++i)
        mixed += QStringLiteral("Größe=%1 👓 ").arg(i);
    QTest::newRow("long UTF-8 line") << QString(mixed + u'\n');
    // Each '=' grows to three characters, giving 1500 characters with no final newline.
    QTest::newRow("long line of equals signs") << QString(500, u'=');
    // Wrap points fall inside a long run of spaces, and a literal space may not end a line.
    QTest::newRow("spaces at wrap points")
        << QString(QString(300, u' ') + QStringLiteral("x\n \n"));
    QTest::newRow("several long lines")
        << QString(QString(200, u'a') + u'\n' + QString(200, u'b') + QStringLiteral("\n\nend"));
}

void MailMessageTest::keepsLongBodiesDecodable()
{
    QFETCH(QString, body);

    const QByteArray encoded = MailMessage::quotedPrintable(body);
    // Every row's output ends in CRLF, either a real line break or a soft break.
    QVERIFY(encoded.endsWith("\r\n"));
    // After the final CRLF is removed and the text is split on LF, all pieces but the last still
    // end in '\r', which is removed below.
    const QList<QByteArray> lines = encoded.chopped(2).split('\n');
    for (const QByteArray& line : lines) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        // The 76-character limit includes the '=' of a soft break.
        QVERIFY2(text.size() <= 76, text.constData());
        QVERIFY2(!text.contains('\r'), "bare CR");
        QVERIFY2(!text.endsWith(' ') && !text.endsWith('\t'), "trailing whitespace");
        for (const char c : text)
            QVERIFY2(c >= 32 && c < 127, "unencoded byte");
    }
    // Every LF must belong to a CRLF.
    QCOMPARE(encoded.count('\n'), encoded.count("\r\n"));

    // The encoder writes CRLF for every line break, so both sides are compared with CRLF turned
    // into LF. A failed decode becomes an empty array, which cannot equal these non-empty bodies.
    QString typed = body;
    typed.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(QString::fromUtf8(decodeQuotedPrintable(encoded).value_or(QByteArray()))
                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
             typed);
}

void MailMessageTest::encodesSubjects_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QByteArray>("expected");

    // Each row is a subject and the exact Subject field expected from unstructuredField().
    QTest::newRow("ASCII") << QStringLiteral("Your glasses are ready")
                           << QByteArray("Subject: Your glasses are ready\r\n");
    // The CRLF becomes a space, so "Bcc:" stays inside the Subject value.
    QTest::newRow("CRLF cannot start a header")
        << QStringLiteral("Ready\r\nBcc: evil@example.com")
        << QByteArray("Subject: Ready Bcc: evil@example.com\r\n");
    // LF, CR, U+2028 and tab each become one space.
    QTest::newRow("every line break becomes a space")
        << QStringLiteral("a\nb\rc\u2028d\te") << QByteArray("Subject: a b c d e\r\n");
    QTest::newRow("outer spaces trimmed, inner kept")
        << QStringLiteral("  two  spaces  ") << QByteArray("Subject: two  spaces\r\n");
    // Non-ASCII text becomes one base64 encoded-word with the UTF-8 charset.
    QTest::newRow("UTF-8") << QStringLiteral("Grüße")
                           << QByteArray("Subject: =?UTF-8?B?R3LDvMOfZQ==?=\r\n");
    // ASCII text that looks like an encoded-word is encoded as well, so a reader does not decode
    // it as one.
    QTest::newRow("text that looks encoded")
        << QStringLiteral("=?x?=") << QByteArray("Subject: =?UTF-8?B?PT94Pz0=?=\r\n");
}

void MailMessageTest::encodesSubjects()
{
    QFETCH(QString, subject);
    QFETCH(QByteArray, expected);

    QCOMPARE(MailMessage::unstructuredField("Subject", subject), expected);
}

void MailMessageTest::foldsLongSubjects_data()
{
    QTest::addColumn<QString>("subject");

    QString words;
    // Thirty words "word0 " through "word29 " give a subject of more than 200 characters, well
    // past one line.
    for (int i = 0; i < 30; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    QTest::newRow("many ASCII words") << words.trimmed();
    QTest::newRow("runs of spaces at fold points")
        << QString(words.trimmed()).replace(u' ', QStringLiteral("   "));
    // A word with no space gives no natural fold point, yet every line must still be at most 78
    // characters.
    QTest::newRow("one very long ASCII word") << QString(120, u'x');
    QTest::newRow("a run of spaces longer than a line")
        << QString(QStringLiteral("Ready") + QString(200, u' ') + QStringLiteral("now"));
    QTest::newRow("long UTF-8")
        << QStringLiteral("Ihre Brille ist fertig – Größe ✓ 👓 ").repeated(5);
    // Forty four-byte emoji give 160 UTF-8 bytes. Encoded-words must split between emoji, never
    // inside one.
    QTest::newRow("emoji only") << QStringLiteral("👓").repeated(40);
}

void MailMessageTest::foldsLongSubjects()
{
    QFETCH(QString, subject);

    const QByteArray field = MailMessage::unstructuredField("Subject", subject);
    QVERIFY(field.startsWith("Subject: "));
    QVERIFY(field.endsWith("\r\n"));
    // After the final CRLF is removed and the text is split on LF, all pieces but the last still
    // end in '\r', which is removed at the next step.
    const QList<QByteArray> lines = field.chopped(2).split('\n');
    QVERIFY2(lines.size() > 1, "a long subject is folded");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = i + 1 < lines.size() ? lines.at(i).chopped(1) : lines.at(i);
        // The 78-character limit excludes the CRLF. The first line counts "Subject: " too.
        QVERIFY2(line.size() <= 78, line.constData());
        QVERIFY2(i == 0 || line.startsWith(' '), "a continuation line starts with a space");
        QVERIFY2(!line.trimmed().isEmpty(), "no blank line");
        for (const QByteArray& word : line.trimmed().split(' ')) {
            if (!word.startsWith("=?"))
                continue;
            QVERIFY2(word.size() <= 75, word.constData());
            // Each word holds whole characters, so it decodes on its own.
            const QByteArray utf8 = QByteArray::fromBase64(word.mid(10, word.size() - 12));
            // Valid UTF-8 survives a decode and re-encode unchanged. A character split across two
            // words would turn into replacement characters.
            QCOMPARE(QString::fromUtf8(utf8).toUtf8(), utf8);
            QVERIFY(!QString::fromUtf8(utf8).contains(QChar::ReplacementCharacter));
        }
    }
    // Unfolding and decoding must give back the trimmed subject. For the space-run rows, this
    // means no spaces are lost at the folds.
    QCOMPARE(unfoldedValue(field), subject.trimmed());
}

// Each row gives "name|address" entries and the exact To field expected.
void MailMessageTest::formatsAddressFields_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("bare") << QStringList{QStringLiteral("|bob@example.com")}
                          << QByteArray("To: bob@example.com\r\n");
    QTest::newRow("plain name") << QStringList{QStringLiteral("Ann Smith|ann@example.com")}
                                << QByteArray("To: Ann Smith <ann@example.com>\r\n");
    // A comma in the name forces quotes, and the next row shows that a dot does too.
    QTest::newRow("name with comma is quoted")
        << QStringList{QStringLiteral("Lee, K|k@example.org")}
        << QByteArray("To: \"Lee, K\" <k@example.org>\r\n");
    QTest::newRow("name with dot is quoted") << QStringList{QStringLiteral("K. Lee|k@example.org")}
                                             << QByteArray("To: \"K. Lee\" <k@example.org>\r\n");
    // Inside quotes, each quote and backslash in the name is escaped with a backslash.
    QTest::newRow("quotes and backslashes escaped")
        << QStringList{QStringLiteral("Say \"Hi\" \\ now|s@example.com")}
        << QByteArray("To: \"Say \\\"Hi\\\" \\\\ now\" <s@example.com>\r\n");
    // A non-ASCII name becomes an encoded-word. The address after it is unchanged.
    QTest::newRow("UTF-8 name") << QStringList{QStringLiteral("Jörg|j@example.de")}
                                << QByteArray("To: =?UTF-8?B?SsO2cmc=?= <j@example.de>\r\n");
    QTest::newRow("several") << QStringList{QStringLiteral("Ann|ann@example.com"),
                                            QStringLiteral("|bob@example.com")}
                             << QByteArray("To: Ann <ann@example.com>, bob@example.com\r\n");
    QTest::newRow("folded between addresses")
        << QStringList{QStringLiteral("Annabel Smithson-Hargreaves|annabel.smithson@example.com"),
                       QStringLiteral("Bob|bob@example.com")}
        << QByteArray("To: Annabel Smithson-Hargreaves <annabel.smithson@example.com>, Bob\r\n"
                      " <bob@example.com>\r\n");
}

void MailMessageTest::formatsAddressFields()
{
    QFETCH(QStringList, addresses);
    QFETCH(QByteArray, expected);

    QCOMPARE(MailMessage::addressField("To", addressesFrom(addresses)), expected);
}

void MailMessageTest::formatsDates_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("east of UTC") << QDateTime(QDate(2025, 1, 14), QTime(9, 30, 5), QTimeZone(3600))
                                 << QByteArray("Date: Tue, 14 Jan 2025 09:30:05 +0100\r\n");
    // The offset of -(3 × 3600 + 1800) = -12600 seconds is written as -0330.
    QTest::newRow("half-hour west of UTC")
        << QDateTime(QDate(2025, 3, 2), QTime(23, 59, 59), QTimeZone(-(3 * 3600 + 1800)))
        << QByteArray("Date: Sun, 02 Mar 2025 23:59:59 -0330\r\n");
    QTest::newRow("UTC") << QDateTime(QDate(2024, 12, 1), QTime(0, 0), QTimeZone::utc())
                         << QByteArray("Date: Sun, 01 Dec 2024 00:00:00 +0000\r\n");
}

void MailMessageTest::formatsDates()
{
    QFETCH(QDateTime, date);
    QFETCH(QByteArray, expected);

    // The day and month names are protocol, not language: a German desk still sends "Tue".
    const QLocale previous;
    // The previous locale is restored before QCOMPARE, because a failing QCOMPARE returns early
    // and would otherwise leave German as the default for later tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray field = MailMessage::dateField(date);
    QLocale::setDefault(previous);
    QCOMPARE(field, expected);
}

void MailMessageTest::makesUniqueMessageIds()
{
    const QString first = MailMessage::newMessageId(QStringLiteral("desk@practice.example"));
    const QString second = MailMessage::newMessageId(QStringLiteral("desk@practice.example"));
    // The id is 32 lowercase hex characters, then "@" and the domain of the given address.
    const QRegularExpression shape(QStringLiteral("^[0-9a-f]{32}@practice\\.example$"));
    QVERIFY2(shape.match(first).hasMatch(), qPrintable(first));
    QVERIFY2(shape.match(second).hasMatch(), qPrintable(second));
    QVERIFY(first != second);
    // Given no address, the id ends in "@frontwise.invalid" instead.
    QVERIFY(MailMessage::newMessageId(QString()).endsWith(QStringLiteral("@frontwise.invalid")));
}

void MailMessageTest::buildsWholeMessage_data()
{
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QString>("subject");
    // Only the To and Subject lines vary between rows. The surrounding headers and the body are
    // fixed.
    QTest::addColumn<QByteArray>("expectedHeaders"); // between the Date and the Message-ID

    QTest::newRow("to and subject")
        << QStringList{QStringLiteral("Ann Smith|ann@example.com"),
                       QStringLiteral("|bob@example.com")}
        << QStringLiteral("Ready\r\nBcc: evil@example.com")
        << QByteArray("To: Ann Smith <ann@example.com>, bob@example.com\r\n"
                      "Subject: Ready Bcc: evil@example.com\r\n");
    // An empty subject means no Subject field at all.
    QTest::newRow("no subject") << QStringList{QStringLiteral("|ann@example.com")} << QString()
                                << QByteArray("To: ann@example.com\r\n");
}

void MailMessageTest::buildsWholeMessage()
{
    QFETCH(QStringList, to);
    QFETCH(QString, subject);
    QFETCH(QByteArray, expectedHeaders);

    MailMessage message;
    message.setFrom({QStringLiteral("Eye Care"), QStringLiteral("desk@practice.example")});
    message.setTo(addressesFrom(to));
    message.setSubject(subject);
    message.setBody(QStringLiteral("Hi Ann,\nyour glasses are ready.\n"));
    message.setDate(QDateTime(QDate(2025, 1, 14), QTime(9, 30, 5), QTimeZone(3600)));
    // Date and Message-ID are set explicitly, so the output can be compared byte for byte.
    message.setMessageId(QStringLiteral("0123@practice.example"));

    // The expected order is Date, From, the varying fields, Message-ID (angle brackets added), the
    // three MIME headers, a blank line, then the quoted-printable body with CRLF line ends.
    const QByteArray expected = "Date: Tue, 14 Jan 2025 09:30:05 +0100\r\n"
                                "From: Eye Care <desk@practice.example>\r\n" +
                                expectedHeaders +
                                "Message-ID: <0123@practice.example>\r\n"
                                "MIME-Version: 1.0\r\n"
                                "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: quoted-printable\r\n"
                                "\r\n"
                                "Hi Ann,\r\n"
                                "your glasses are ready.\r\n";
    QCOMPARE(message.toBytes(), expected);
}

QTEST_GUILESS_MAIN(MailMessageTest)
#include "tst_mail_message.moc"
