// The compose screen driven through its widgets, sending through a real SMTP server (aiosmtpd)
// on 127.0.0.1. Start-up is answered No throughout: e-mail must work without the practice
// database.

#include "GuiActions.h"
#include "ProgramFixture.h"
#include "core/BackgroundTask.h"
#include "screens/ComposeEmailScreen.h"
#include "screens/PreferencesScreen.h"
#include "tests/support/SilentServer.h"
#include "tests/support/SmtpServer.h"

#include <QAction>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

using Kind = MessageBoxes::Kind;
using Answer = MessageBoxes::Answer;

namespace {

const QString kStart = QStringLiteral("start to send email ...");
const QString kSent = QStringLiteral("email was sent successfully!");
const QString kTooLate =
    QStringLiteral("It was too late to cancel: the mail server already had the whole message.");
const QString kFailed = QStringLiteral("failed to send email with the following error: ");
const QString kWrongPassword = QStringLiteral("Wrong-Guess-77");

// The practice mailbox pointed at the test server (or at no server at all), with time-outs
// short enough that a failing test does not hang.
AppSettings mailSettings(const SmtpServer* server, const QString& password = SmtpServer::password())
{
    AppSettings settings;
    if (server) {
        settings.mail.server = server->address();
        settings.mail.caFile = server->caFile();
    }
    settings.mail.address = SmtpServer::userName();
    settings.mail.password = password;
    settings.mail.connectTimeoutSeconds = 5;
    settings.mail.timeoutSeconds = 20;
    return settings;
}

// The practice mailbox pointed at a server that never says a word, with time-outs so long that
// only Cancel (or closing the program) can end the send within the test.
AppSettings stalledSettings(const SilentServer& silent)
{
    AppSettings settings = mailSettings(nullptr, QString());
    settings.mail.server = QStringLiteral("127.0.0.1:%1").arg(silent.port());
    settings.mail.connectTimeoutSeconds = 600;
    settings.mail.timeoutSeconds = 600;
    return settings;
}

// Whether the screen showed it was sending while each box was open, in the order shown.
QList<bool> sendingAtBoxes;

QWidget* screen();

// The program, started up without the practice database. Boxes from then on are acknowledged,
// noting whether the screen behind them showed it was sending.
struct StartedProgram
{
    explicit StartedProgram(const AppSettings& settings) : program(settings, Answer::No)
    {
        program.startUp();
        MessageBoxes::clearShown();
        sendingAtBoxes.clear();
        MessageBoxes::setResponder([](const MessageBoxes::Shown&) {
            sendingAtBoxes
                << screen()->findChild<QWidget*>(QStringLiteral("btnCancelSend"))->isVisible();
            return Answer::Ok;
        });
    }
    ProgramFixture program;
};

template <typename T> T* control(const char* name)
{
    return mainWindow()->composeEmail()->findChild<T*>(QLatin1String(name));
}

QLineEdit* edtTo()
{
    return control<QLineEdit>("edtTo");
}
QLineEdit* edtSubject()
{
    return control<QLineEdit>("edtSubject");
}
QTextEdit* redText()
{
    return control<QTextEdit>("redText");
}
QPushButton* btnSend()
{
    return control<QPushButton>("btnSend");
}
QPushButton* btnCancelSend()
{
    return control<QPushButton>("btnCancelSend");
}

QWidget* screen()
{
    return mainWindow()->composeEmail();
}

void chooseSendEmail()
{
    chooseMenuEntry(MenuName::sendEmail);
}

// Types text key by key. Line breaks are the Return key; characters beyond ASCII, which QTest
// has no key for, arrive as key events carrying their text, as an input method sends them.
void type(QWidget* widget, const QString& text)
{
    QString ascii;
    const auto flush = [&] {
        QTest::keyClicks(widget, ascii);
        ascii.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u'\n') {
            flush();
            QTest::keyClick(widget, Qt::Key_Return);
        } else if (ch.unicode() >= 0x20 && ch.unicode() < 0x7f) {
            ascii += ch;
        } else {
            flush();
            QString character(ch);
            if (ch.isHighSurrogate() && i + 1 < text.size())
                character += text.at(++i);
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, character, Qt::NoModifier);
        }
    }
    flush();
}

// Presses Send and waits until the outcome is in: the message goes out in a worker thread.
void send()
{
    QTest::mouseClick(btnSend(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(btnSend()->isEnabled(), 30000);
}

void compose(const QString& to, const QString& subject, const QString& body)
{
    type(edtTo(), to);
    type(edtSubject(), subject);
    type(redText(), body);
}

QString bodyShown()
{
    return redText()->toPlainText();
}

bool hasAuth(const QStringList& commands)
{
    return std::any_of(commands.begin(), commands.end(),
                       [](const QString& command) { return command.startsWith(u"AUTH"); });
}

// Every box shown, as "kind: text", so a comparison shows kind and order at once.
QStringList boxes()
{
    QStringList result;
    for (const MessageBoxes::Shown& box : MessageBoxes::shown()) {
        const char* kind = box.kind == Kind::Plain     ? "plain"
                           : box.kind == Kind::Confirm ? "confirm"
                                                       : "error";
        result << QLatin1String(kind) + QStringLiteral(": ") + box.text;
    }
    return result;
}

QString plain(const QString& text)
{
    return QStringLiteral("plain: ") + text;
}

// Counts the paint events a widget receives.
class Paints : public QObject
{
public:
    explicit Paints(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

class TestSendEmail : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { SmtpServer::stopShared(); }

    void menuOpensAnEmptyScreenInTheCorner();
    void composeReplacesWhatTheBoxesHeld();
    void tabOrder();

    void sendsWhatWasTyped_data();
    void sendsWhatWasTyped();
    void sendsTwiceInARow();
    void logsInOnlyWithAPassword_data();
    void logsInOnlyWithAPassword();
    void reportsFailureAndKeepsTheMessage_data();
    void reportsFailureAndKeepsTheMessage();

    void programStaysUsableAndCancelEndsAStalledSend();
    void messageTheServerHasIsSentEvenIfCancelled();
    void closingTheProgramDuringASendCancelsIt();
    void closingAfterTheMessageHasGoneDoesNotWait();
};

void TestSendEmail::menuOpensAnEmptyScreenInTheCorner()
{
    StartedProgram program(mailSettings(nullptr));
    QVERIFY(!program.program.featuresOn());
    chooseSendEmail();

    // No gate, no box: the screen simply opens.
    QCOMPARE(boxes(), QStringList());
    QMdiSubWindow* window = mainWindow()->hostOf(screen());
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->pos(), QPoint(0, 0));
    QCOMPARE(window->windowTitle(), QStringLiteral("Send an Email"));
    QCOMPARE(screen()->size(), QSize(627, 445));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    QCOMPARE(control<QLabel>("lblHeading")->text(), QStringLiteral("Send an Email"));
    QVERIFY(control<QLabel>("lblHeading")->font().bold());
    QCOMPARE(control<QLabel>("lblTo")->text(), QStringLiteral("To:"));
    QCOMPARE(control<QLabel>("lblSubject")->text(), QStringLiteral("Subject:"));
    QCOMPARE(btnSend()->text(), QStringLiteral("Send"));
    // Send, and Cancel only while sending; no Close.
    QCOMPARE(mainWindow()->composeEmail()->findChildren<QPushButton*>().size(), 2);
    QVERIFY(btnCancelSend()->isHidden());
    QVERIFY(control<QLabel>("lblSending")->isHidden());

    QCOMPARE(edtTo()->text(), QString());
    QCOMPARE(edtSubject()->text(), QString());
    QCOMPARE(bodyShown(), QString());
    QCOMPARE(redText()->document()->blockCount(), 1); // one empty line
    QVERIFY(!redText()->acceptRichText());

    // Chosen again over a letter typed and not sent: asked first, and No keeps every word.
    window->move(40, 30);
    compose(QStringLiteral("ann@example.com"), QStringLiteral("Hi"), QStringLiteral("Text"));
    chooseSendEmail();
    QCOMPARE(boxes().size(), 1);
    QVERIFY(boxes().constFirst().startsWith(QStringLiteral("confirm: The e-mail in Send an Email "
                                                           "has not been sent.")));
    QCOMPARE(edtTo()->text(), QStringLiteral("ann@example.com"));
    QCOMPARE(edtSubject()->text(), QStringLiteral("Hi"));
    QCOMPARE(bodyShown(), QStringLiteral("Text"));

    // Yes: one screen, emptied, left where the user put it.
    MessageBoxes::clearShown();
    MessageBoxes::setResponder([](const MessageBoxes::Shown&) { return Answer::Yes; });
    chooseSendEmail();
    QCOMPARE(boxes().size(), 1);
    MessageBoxes::clearShown();
    QCOMPARE(mainWindow()->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(window->pos(), QPoint(40, 30));
    QCOMPARE(edtTo()->text(), QString());
    QCOMPARE(edtSubject()->text(), QString());
    QCOMPARE(bodyShown(), QString());
    QCOMPARE(redText()->document()->blockCount(), 1);
    QCOMPARE(boxes(), QStringList());
}

void TestSendEmail::composeReplacesWhatTheBoxesHeld()
{
    StartedProgram program(mailSettings(nullptr));
    chooseSendEmail();
    compose(QStringLiteral("ann@example.com"), QStringLiteral("Old subject"),
            QStringLiteral("Old line 1\nOld line 2"));

    // Markup in the body is text to the user, not formatting.
    mainWindow()->composeEmail()->compose(QStringLiteral("Jörg <jm@example.de>"),
                                          QStringLiteral("Größe ✓"),
                                          QStringLiteral("<b>Ready</b> &amp; waiting"));
    QCOMPARE(edtTo()->text(), QStringLiteral("Jörg <jm@example.de>"));
    QCOMPARE(edtSubject()->text(), QStringLiteral("Größe ✓"));
    QCOMPARE(bodyShown(), QStringLiteral("<b>Ready</b> &amp; waiting"));
    QCOMPARE(redText()->document()->blockCount(), 1);
    // Undo cannot bring the replaced text back.
    QVERIFY(!redText()->document()->isUndoAvailable());
    QCOMPARE(boxes(), QStringList());
}

void TestSendEmail::tabOrder()
{
    StartedProgram program(mailSettings(nullptr));
    chooseSendEmail();
    mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mainWindow()));

    // The cursor waits in To; the body comes before Send, so a space typed after the subject
    // never presses it.
    QCOMPARE(QApplication::focusWidget(), edtTo());
    const QList<QWidget*> expected{edtSubject(), redText(), btnSend()};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Tab left the body instead of typing into it.
    QCOMPARE(bodyShown(), QString());
}

void TestSendEmail::sendsWhatWasTyped_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("envelope");
    QTest::addColumn<QStringList>("toHeader");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("typedBody");
    QTest::addColumn<QString>("sentBody");

    const QString one = QStringLiteral("ann@example.com");
    const QStringList oneEnvelope{one};
    const QStringList oneHeader{QStringLiteral("|ann@example.com")};

    QTest::newRow("several recipients, UTF-8, lines")
        << QStringLiteral("Ann Smith <ann@example.com>; bob@example.com, \"Lee, K\" "
                          "<k@example.org>, Jörg Müller <jm@example.de>")
        << QStringList{QStringLiteral("ann@example.com"), QStringLiteral("bob@example.com"),
                       QStringLiteral("k@example.org"), QStringLiteral("jm@example.de")}
        << QStringList{QStringLiteral("Ann Smith|ann@example.com"),
                       QStringLiteral("|bob@example.com"), QStringLiteral("Lee, K|k@example.org"),
                       QStringLiteral("Jörg Müller|jm@example.de")}
        << QStringLiteral("Ihre Brille ist fertig – Größe ✓ 👓")
        << QStringLiteral("Guten Tag,\n\nIhre Brille 👓 liegt bereit.\n.\nGrüße")
        << QStringLiteral("Guten Tag,\n\nIhre Brille 👓 liegt bereit.\n.\nGrüße\n");
    // Each line of the box followed by a line break: the line the user opened with the last
    // Return is a line too.
    QTest::newRow("ends with Return") << one << oneEnvelope << oneHeader << QStringLiteral("Ready")
                                      << QStringLiteral("Hello\n") << QStringLiteral("Hello\n\n");
    QTest::newRow("body left empty") << one << oneEnvelope << oneHeader << QStringLiteral("Empty")
                                     << QString() << QStringLiteral("\n");
    QTest::newRow("no subject") << one << oneEnvelope << oneHeader << QString()
                                << QStringLiteral("Hi") << QStringLiteral("Hi\n");
}

void TestSendEmail::sendsWhatWasTyped()
{
    QFETCH(QString, to);
    QFETCH(QStringList, envelope);
    QFETCH(QStringList, toHeader);
    QFETCH(QString, subject);
    QFETCH(QString, typedBody);
    QFETCH(QString, sentBody);

    SHARED_SMTP_SERVER(server);
    StartedProgram program(mailSettings(&server));
    chooseSendEmail();
    compose(to, subject, typedBody);
    send();

    QCOMPARE(boxes(), (QStringList{plain(kStart), plain(kSent)}));
    // Sending shows only while the server is busy: not behind a box, nor after.
    QCOMPARE(sendingAtBoxes, (QList<bool>{false, false}));
    QVERIFY(btnCancelSend()->isHidden());

    const QList<SmtpServer::Message> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    const SmtpServer::Message& message = messages.first();
    QCOMPARE(message.mailFrom, SmtpServer::userName());
    QCOMPARE(message.recipients, envelope);
    QCOMPARE(message.parsed.value(QStringLiteral("defects")).toArray(), QJsonArray());
    QCOMPARE(SmtpServer::addressPairs(message.parsed.value(QStringLiteral("from"))),
             QStringList{QLatin1Char('|') + SmtpServer::userName()});
    QCOMPARE(SmtpServer::addressPairs(message.parsed.value(QStringLiteral("to"))), toHeader);
    QCOMPARE(message.parsed.value(QStringLiteral("subject")).toString(), subject);
    QCOMPARE(message.parsed.value(QStringLiteral("content_type")).toString(),
             QStringLiteral("text/plain"));
    QCOMPARE(SmtpServer::withLineFeeds(message.parsed.value(QStringLiteral("body")).toString()),
             sentBody);
    // The login went over the encrypted connection, and the password never reached a box.
    const QStringList commands = server.commands();
    const qsizetype tls = commands.indexOf(QStringLiteral("STARTTLS"));
    QVERIFY2(tls >= 0 && hasAuth(commands.mid(tls)) && !hasAuth(commands.first(tls)),
             qPrintable(commands.join(u' ')));

    // Sent, and still on the screen as typed.
    QVERIFY(mainWindow()->hostOf(screen())->isVisible());
    QCOMPARE(edtTo()->text(), to);
    QCOMPARE(edtSubject()->text(), subject);
    QCOMPARE(bodyShown() + u'\n', sentBody);
}

void TestSendEmail::sendsTwiceInARow()
{
    SHARED_SMTP_SERVER(server);
    StartedProgram program(mailSettings(&server));
    chooseSendEmail();
    compose(QStringLiteral("ann@example.com"), QStringLiteral("First"), QStringLiteral("One"));
    send();
    edtSubject()->clear();
    type(edtSubject(), QStringLiteral("Second"));
    send();

    QCOMPARE(boxes(), (QStringList{plain(kStart), plain(kSent), plain(kStart), plain(kSent)}));
    const QList<SmtpServer::Message> messages = server.messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).parsed.value(QStringLiteral("subject")).toString(),
             QStringLiteral("First"));
    QCOMPARE(messages.at(1).parsed.value(QStringLiteral("subject")).toString(),
             QStringLiteral("Second"));
    for (const SmtpServer::Message& message : messages) {
        QCOMPARE(message.recipients, QStringList{QStringLiteral("ann@example.com")});
        QCOMPARE(SmtpServer::withLineFeeds(message.parsed.value(QStringLiteral("body")).toString()),
                 QStringLiteral("One\n"));
    }
}

void TestSendEmail::logsInOnlyWithAPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("delivered");

    // A relay inside the practice that offers no encryption and needs no login still takes
    // mail from a mailbox without a password; with a password, nothing goes out in clear.
    QTest::newRow("no password") << QString() << true;
    QTest::newRow("password") << SmtpServer::password() << false;
}

void TestSendEmail::logsInOnlyWithAPassword()
{
    QFETCH(QString, password);
    QFETCH(bool, delivered);

    SHARED_SMTP_SERVER(server, SmtpServer::Mode::Plain);
    StartedProgram program(mailSettings(&server, password));
    chooseSendEmail();
    compose(QStringLiteral("ann@example.com"), QStringLiteral("Relay"), QStringLiteral("Hi"));
    send();

    const QStringList shown = boxes();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first(), plain(kStart));
    if (delivered)
        QCOMPARE(shown.last(), plain(kSent));
    else
        QVERIFY2(shown.last().startsWith(plain(kFailed)) &&
                     shown.last().contains(QStringLiteral("STARTTLS")),
                 qPrintable(shown.last()));
    QCOMPARE(server.messages().size(), delivered ? 1 : 0);
    QVERIFY2(!hasAuth(server.commands()), qPrintable(server.commands().join(u' ')));
}

void TestSendEmail::reportsFailureAndKeepsTheMessage_data()
{
    QTest::addColumn<bool>("serverSetUp");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("reason"); // part of the text after the failure prefix

    QTest::newRow("wrong password") << true << kWrongPassword << QStringLiteral("ann@example.com")
                                    << QStringLiteral("refused the login");
    QTest::newRow("malformed recipient")
        << true << SmtpServer::password() << QStringLiteral("ann@example.com; x@")
        << QStringLiteral("\"x@\" is not a valid e-mail address.");
    QTest::newRow("empty recipient")
        << true << SmtpServer::password() << QString() << QStringLiteral("No recipient was given.");
    QTest::newRow("no mail server set up")
        << false << SmtpServer::password() << QStringLiteral("ann@example.com")
        << QStringLiteral("No outgoing mail server is set up.");
}

void TestSendEmail::reportsFailureAndKeepsTheMessage()
{
    QFETCH(bool, serverSetUp);
    QFETCH(QString, password);
    QFETCH(QString, to);
    QFETCH(QString, reason);

    SHARED_SMTP_SERVER(server);
    StartedProgram program(mailSettings(serverSetUp ? &server : nullptr, password));
    chooseSendEmail();
    const QString subject = QStringLiteral("Größe ✓");
    const QString body = QStringLiteral("Line one\nLine two");
    compose(to, subject, body);
    send();

    const QStringList shown = boxes();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first(), plain(kStart));
    QVERIFY2(shown.last().startsWith(plain(kFailed)), qPrintable(shown.last()));
    const QString text = shown.last().mid(plain(kFailed).size());
    QVERIFY2(text.contains(reason), qPrintable(text));
    for (const QString& box : shown) {
        QVERIFY(!box.contains(SmtpServer::password()));
        QVERIFY(!box.contains(kWrongPassword));
    }
    QVERIFY(btnCancelSend()->isHidden()); // no longer sending
    QVERIFY(server.messages().isEmpty());

    // Everything typed is still there to correct and send again.
    QVERIFY(mainWindow()->hostOf(screen())->isVisible());
    QCOMPARE(edtTo()->text(), to);
    QCOMPARE(edtSubject()->text(), subject);
    QCOMPARE(bodyShown(), body);
}

void TestSendEmail::programStaysUsableAndCancelEndsAStalledSend()
{
    // A server that takes the connection and never says a word; only Cancel ends this soon.
    SilentServer silent;
    QVERIFY(silent.isListening());
    const AppSettings settings = stalledSettings(silent);
    StartedProgram program(settings);
    chooseSendEmail();
    compose(QStringLiteral("ann@example.com"), QStringLiteral("Stalled"), QStringLiteral("Hi"));
    QTest::mouseClick(btnSend(), Qt::LeftButton);

    // Sending, and saying so; a second message cannot be started meanwhile.
    QCOMPARE(boxes(), QStringList{plain(kStart)});
    QVERIFY(btnCancelSend()->isVisible());
    QVERIFY(control<QLabel>("lblSending")->isVisible());
    QVERIFY(!btnSend()->isEnabled());
    // Through the program's one sender.
    QVERIFY(program.program.program().mailSender().isSending());

    // The main window keeps painting and the other screens open.
    Paints paints(mainWindow());
    mainWindow()->update();
    QTRY_VERIFY(paints.count > 0);
    chooseMenuEntry(MenuName::emailPreferences);
    QVERIFY(mainWindow()->hostOf(mainWindow()->preferences())->isVisible());
    QCOMPARE(boxes(), QStringList{plain(kStart)});

    QTest::mouseClick(btnCancelSend(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(btnSend()->isEnabled(), 20000);
    QCOMPARE(boxes(), (QStringList{plain(kStart),
                                   plain(kFailed + QStringLiteral("The sending was cancelled, so "
                                                                  "the e-mail was not sent."))}));
    QVERIFY(btnCancelSend()->isHidden());
    QCOMPARE(edtSubject()->text(), QStringLiteral("Stalled"));
    QVERIFY(!program.program.program().mailSender().isSending());
}

void TestSendEmail::messageTheServerHasIsSentEvenIfCancelled()
{
    // The server stores the message and holds its answer for a while: Cancel comes too late.
    SHARED_SMTP_SERVER(server, SmtpServer::Mode::StartTls, SmtpServer::defaultCertificateNames(),
                       3);
    StartedProgram program(mailSettings(&server));
    chooseSendEmail();
    compose(QStringLiteral("ann@example.com"), QStringLiteral("Late"), QStringLiteral("Hi"));
    QTest::mouseClick(btnSend(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(server.messages().size(), 1, 20000);
    QTest::mouseClick(btnCancelSend(), Qt::LeftButton);
    // Said at once, while the server still holds its answer.
    QVERIFY2(control<QLabel>("lblSending")->text().startsWith(QStringLiteral("Too late to cancel")),
             qPrintable(control<QLabel>("lblSending")->text()));
    QVERIFY(!btnCancelSend()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(btnSend()->isEnabled(), 20000);
    QCOMPARE(boxes(), (QStringList{plain(kStart), plain(kTooLate), plain(kSent)}));
}

void TestSendEmail::closingAfterTheMessageHasGoneDoesNotWait()
{
    // The server keeps the message and never answers; the mail time-out is ten minutes.
    SHARED_SMTP_SERVER(server, SmtpServer::Mode::StartTls, SmtpServer::defaultCertificateNames(),
                       -1);
    AppSettings settings = mailSettings(&server);
    settings.mail.timeoutSeconds = 600;
    auto program = std::make_unique<StartedProgram>(settings);
    chooseSendEmail();
    compose(QStringLiteral("ann@example.com"), QStringLiteral("Gone"), QStringLiteral("Hi"));
    QTest::mouseClick(btnSend(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(server.messages().size(), 1, 20000);
    // Closing does not wait for an answer that may take the whole time-out.
    program.reset();
    QVERIFY(!mainWindow());
}

void TestSendEmail::closingTheProgramDuringASendCancelsIt()
{
    SilentServer silent;
    QVERIFY(silent.isListening());
    const AppSettings settings = stalledSettings(silent);
    auto program = std::make_unique<StartedProgram>(settings);
    chooseSendEmail();
    compose(QStringLiteral("ann@example.com"), QStringLiteral("Closing"), QStringLiteral("Hi"));
    QTest::mouseClick(btnSend(), Qt::LeftButton);
    QVERIFY(btnCancelSend()->isVisible());

    // The program ends now rather than after the time-out, and the outcome has no window to go
    // to (a box shown now would wait for an answer nobody gives).
    program.reset();
    QVERIFY(!mainWindow());
    // The send stops; an outcome not dropped would arrive with the events now.
    QVERIFY(BackgroundTask::waitForAll(std::chrono::seconds(30)));
    QCoreApplication::processEvents();
}

QTEST_MAIN(TestSendEmail)
#include "tst_send_email.moc"
