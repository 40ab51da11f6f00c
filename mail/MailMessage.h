#pragma once

#include "mail/AddressList.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// A plain-text e-mail as it goes over the wire (RFC 5322 with MIME): UTF-8 text in
// quoted-printable, non-ASCII header text as RFC 2047 encoded-words, header lines folded to at
// most 78 characters, CRLF line ends throughout. Pure: nothing here touches the network, and
// the clock only to give a new message the current time.
//
// The data is not dot-stuffed: the SMTP client does that on the way out.
class MailMessage
{
public:
    MailMessage();

    void setFrom(const MailAddress& from);
    void setTo(const QList<MailAddress>& to);
    // Line breaks become spaces: a subject is one line, and a line break in it must never be
    // able to start a header of its own.
    void setSubject(const QString& subject);
    // Sent exactly as typed, including whether it ends with a line break.
    void setBody(const QString& text);
    void setDate(const QDateTime& date);
    // Without the angle brackets: "unique@domain". Unset, each toBytes() makes a new one.
    void setMessageId(const QString& id);

    QByteArray toBytes() const;

    // The building blocks, public so that each rule can be checked on its own.
    static QByteArray dateField(const QDateTime& date);
    static QString newMessageId(const QString& senderAddress);
    // "Name: value" folded at spaces, or as encoded-words when the text needs them.
    static QByteArray unstructuredField(const QByteArray& name, const QString& text);
    static QByteArray addressField(const QByteArray& name, const QList<MailAddress>& addresses);
    static QByteArray quotedPrintable(const QString& text);

private:
    MailAddress m_from;
    QList<MailAddress> m_to;
    QString m_subject;
    QString m_body;
    QDateTime m_date;
    QString m_messageId;
};
