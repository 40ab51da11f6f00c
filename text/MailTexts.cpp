/*
 * Turns mail setup problems and SMTP failures into the sentences the desk reads, and supplies the
 * fixed progress and test-mail messages. failure() chooses a sentence by the failure's kind and
 * fills in the server, host, recipient, seconds and the server's reply as serverSaid formats it.
 * Some kinds return at once, while the rest fall through so that the library's technical words can
 * be added. Setup kinds are passed on to problem(), which shortens typed entries through quoted().
 * The SendOutcome overload and sendFailed both end in failure(SmtpFailure).
 */
#include "text/MailTexts.h"

namespace {

using Kind = SmtpFailure::Kind;

// The server's own words where there are any, its reply code otherwise: ": 452 Mailbox full".
QString serverSaid(const SmtpFailure& failure)
{
    // A positive reply code gives " (452)". Reply text replaces it with ": " and the text, and
    // trailing full stops are removed so they do not double the sentence's own full stop: "Mailbox
    // full." becomes ": Mailbox full". With no code and no text the result is empty, and the
    // sentence closes straight after its verb.
    QString said = failure.response > 0 ? QStringLiteral(" (%1)").arg(failure.response) : QString();
    if (!failure.reply.isEmpty()) {
        said = QStringLiteral(": ") + failure.reply;
        while (said.endsWith(u'.'))
            said.chop(1);
    }
    return said;
}

// Long enough to recognise the entry, short enough for a message box.
constexpr qsizetype kMaxQuotedLength = 80;

QString quoted(const QString& text)
{
    QString shown = text;
    // Text over 80 characters is cut to 77 and given "...", so it stays exactly 80 characters long
    // before the quotes are added.
    if (shown.size() > kMaxQuotedLength)
        shown = shown.left(kMaxQuotedLength - 3) + QStringLiteral("...");
    return u'"' + shown + u'"';
}

} // namespace

QString MailTexts::problem(const MailProblem& problem)
{
    using P = MailProblem::Kind;
    switch (problem.kind) {
    case P::NotAnAddress:
        return tr("%1 is not a valid e-mail address.").arg(quoted(problem.subject));
    case P::ControlCharacter:
        return tr("The address contains a line break or another control character. Enter the "
                  "addresses on one line, separated by commas or semicolons.");
    case P::NoRecipient:
        return tr("No recipient was given.");
    case P::NoAddress:
        return tr("No e-mail address was given.");
    case P::NotOneAddress:
        return tr("%1 is not a single e-mail address.").arg(quoted(problem.subject));
    case P::NoServer:
        return tr("No outgoing mail server is set up. Enter it as Mail server in Email > Email "
                  "Preferences, for example mail.example.com:587.");
    case P::InvalidServer:
        return tr("The outgoing mail server \"%1\" (Mail server in Email > Email Preferences) is "
                  "not valid. Enter a server name, or a name and port such as "
                  "mail.example.com:587.")
            .arg(problem.subject);
    case P::EncryptionConflict:
        return tr("The outgoing mail server \"%1\" (Mail server) and the connection security "
                  "(Security) in Email > Email Preferences ask for different kinds of encryption. "
                  "Remove the smtp:// or smtps:// in front of the server, or choose the Security "
                  "that goes with it.")
            .arg(problem.subject);
    case P::PasswordUnencrypted:
        return tr("The mail settings ask for a connection without encryption (Security is None) "
                  "while a password is kept, so the password was not sent. In Email > Email "
                  "Preferences choose STARTTLS or SSL/TLS as Security or, for a server that needs "
                  "no login, empty the Password box.");
    case P::CaFileNotAFile:
        return tr("\"%1\" named in the settings (Mail/CaFile) is not a regular file. Name the "
                  "certificate file (PEM) of the practice's own authority.")
            .arg(problem.subject);
    case P::CaFileTooLarge:
        return tr("The file \"%1\" named in the settings (Mail/CaFile) is larger than 1 MiB, far "
                  "too large for a certificate file. Name the certificate file (PEM) of the "
                  "practice's own authority.")
            .arg(problem.subject);
    case P::CaFileUnreadable:
        return tr("The certificate file \"%1\" named in the settings (Mail/CaFile) could not be "
                  "read.")
            .arg(problem.subject);
    case P::CaFileNoCertificate:
        return tr("The file \"%1\" named in the settings (Mail/CaFile) contains no certificate in "
                  "PEM format (\"-----BEGIN CERTIFICATE-----\").")
            .arg(problem.subject);
    }
    // This is reached only for a kind value the switch does not name.
    return QString();
}

QString MailTexts::failure(const SmtpFailure& failure)
{
    const QString server = failure.server;
    const QString reply = serverSaid(failure);
    QString said;
    // Kinds that return from inside the switch get no technical details. Kinds that set `said` and
    // break fall through to the details added below.
    switch (failure.kind) {
    case Kind::NotPrepared:
        // A NotPrepared failure that carries no problem gives an empty string.
        return failure.problem ? problem(*failure.problem) : QString();
    case Kind::NoSender:
        return tr("No sender address is set up. Enter the practice's e-mail address in the "
                  "settings (Mail/Address).");
    case Kind::SenderUnusable:
        return tr("The sender address in the settings (Mail/Address) is not usable: ") +
               (failure.problem ? problem(*failure.problem) : QString());
    case Kind::NoLibrary:
        return tr("The mail library could not be started.");
    case Kind::OutOfMemory:
        return tr("Out of memory while preparing the e-mail.");
    case Kind::Cancelled:
        return tr("The sending was cancelled, so the e-mail was not sent.");
    case Kind::UnsupportedSetting:
        said = tr("The mail library does not support a setting this program needs, so nothing "
                  "was sent.");
        break;
    // Whether the server kept the message is unknown: sending it again might deliver it twice,
    // so the desk has to find out first.
    case Kind::Unconfirmed:
        said = tr("The mail server %1 took the whole e-mail but did not confirm it within %2 "
                  "seconds. The e-mail may have been delivered: check the sent folder or ask the "
                  "recipient before sending it again.")
                   .arg(server)
                   .arg(failure.seconds);
        break;
    case Kind::NotNow:
        said = failure.recipient.isEmpty()
                   ? tr("The mail server cannot take the e-mail just now%1. Try again later.")
                         .arg(reply)
                   : tr("The mail server cannot take the e-mail for %1 just now%2. Try again "
                        "later.")
                         .arg(failure.recipient, reply);
        break;
    case Kind::HostNotFound:
        said = tr("The mail server \"%1\" could not be found. Check the server name in the "
                  "settings (Mail/Server) and the network connection.")
                   .arg(failure.host);
        break;
    case Kind::CouldNotConnect:
        said = tr("Could not connect to the mail server %1. Check the server name and port in the "
                  "settings (Mail/Server) and the network connection.")
                   .arg(server);
        break;
    case Kind::NoAnswer:
        said = tr("The mail server %1 did not answer within %2 seconds. Try again later; if it "
                  "keeps happening, check the server and port in the settings (Mail/Server).")
                   .arg(server)
                   .arg(failure.seconds);
        break;
    case Kind::NoStartTls:
        // `loggingIn` decides whether the sentence says the password or the e-mail was held back.
        said = failure.loggingIn
                   ? tr("The mail server does not offer an encrypted connection (STARTTLS), so "
                        "the password was not sent. Check the server and port in the settings "
                        "(Mail/Server).")
                   : tr("The mail server does not offer an encrypted connection (STARTTLS), so "
                        "the e-mail was not sent. Check the server and port in the settings "
                        "(Mail/Server).");
        break;
    case Kind::NotVerified:
        said = tr("The identity of the mail server %1 could not be verified (its certificate is "
                  "not trusted or is for another name), so nothing was sent. Check the server "
                  "name in the settings (Mail/Server); a server with a certificate from the "
                  "practice's own authority also needs that authority's certificate file "
                  "(Mail/CaFile).")
                   .arg(server);
        break;
    case Kind::NotEncrypted:
        said = tr("An encrypted connection to the mail server %1 could not be set up, so nothing "
                  "was sent. Check the server, port and connection settings (Mail/Server).")
                   .arg(server);
        break;
    case Kind::NoLoginMethod:
        said = tr("The mail server offers no login method this program supports.");
        break;
    case Kind::LoginRefused:
        said = tr("The mail server refused the login%1. Check the mailbox address and password "
                  "in the settings (Mail/Address, Mail/Password).")
                   .arg(reply);
        break;
    case Kind::LoginRequired:
        said = tr("The mail server requires a login (530). Enter the mailbox password in the "
                  "settings (Mail/Password).");
        break;
    case Kind::RecipientRefused:
        said = failure.recipient.isEmpty()
                   ? tr("The mail server refused a recipient%1. Check the recipient addresses.")
                         .arg(reply)
                   : tr("The mail server refused the recipient %1%2. Check the recipient "
                        "addresses.")
                         .arg(failure.recipient, reply);
        break;
    case Kind::SenderRefused:
        said = tr("The mail server refused the sender address%1. Check the address in the "
                  "settings (Mail/Address).")
                   .arg(reply);
        break;
    case Kind::Refused:
        said = tr("The mail server refused the e-mail%1.").arg(reply);
        break;
    case Kind::BrokeOff:
        said = tr("The connection to the mail server %1 broke off. Try again.").arg(server);
        break;
    case Kind::NotSent:
        said = tr("The e-mail could not be sent through the mail server %1.").arg(server);
        break;
    }
    // With no words from the library, the sentence stands alone.
    if (failure.libraryWords.isEmpty())
        return said;
    // The reply code is added here even when serverSaid showed the reply's text in place of the
    // code. For example, library words "Login denied" with code 535 end the message with
    // "Technical details: Login denied, server reply 535."
    const QString details =
        failure.response > 0
            ? tr("%1, server reply %2").arg(failure.libraryWords).arg(failure.response)
            : failure.libraryWords;
    return said + u' ' + tr("Technical details: %1.").arg(details);
}

QString MailTexts::failure(const SendOutcome& sent)
{
    // A SendOutcome that tests true counts as sent and gives an empty string; otherwise its
    // failure is described.
    return sent ? QString() : failure(sent.failure());
}

QString MailTexts::sendFailed(const SmtpFailure& failed)
{
    return tr("failed to send email with the following error: ") + failure(failed);
}

QString MailTexts::startSending()
{
    return tr("start to send email ...");
}

QString MailTexts::sending()
{
    return tr("Sending the e-mail ...");
}

QString MailTexts::cancelling()
{
    return tr("Cancelling the e-mail ...");
}

QString MailTexts::tooLateWaiting()
{
    return tr("Too late to cancel: the whole message has gone to the mail server, which may "
              "already have it. Waiting for its answer ...");
}

QString MailTexts::tooLateSent()
{
    return tr("It was too late to cancel: the mail server already had the whole message.");
}

QString MailTexts::sent()
{
    return tr("email was sent successfully!");
}

QString MailTexts::testSubject()
{
    return tr("Frontwise test message");
}

QString MailTexts::testBody()
{
    return tr("This message was sent from Frontwise's Preferences to test the practice mailbox "
              "settings. It needs no answer.\n");
}

QString MailTexts::testing()
{
    return tr("Sending a test message ...");
}

QString MailTexts::testSent(const QString& to)
{
    return tr("The test message was sent to %1.").arg(to);
}
