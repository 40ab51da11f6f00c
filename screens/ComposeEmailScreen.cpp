#include "screens/ComposeEmailScreen.h"

#include "mail/MailSender.h"
#include "mail/SmtpClient.h"
#include "messages/HandlerGuard.h"
#include "messages/MessageBoxes.h"
#include "screens/ScreenFonts.h"
#include "ui_ComposeEmailScreen.h"

#include <QPushButton>
#include <algorithm>

using HandlerGuard::guard;

ComposeEmailScreen::ComposeEmailScreen(const MailSender& mailSender, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ComposeEmailScreen>()), m_mailSender(mailSender)
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenFonts::heading());
    showSending(false);

    connect(ui->btnSend, &QPushButton::clicked, this,
            guard(this, &ComposeEmailScreen::sendMessage));
    connect(ui->btnCancelSend, &QPushButton::clicked, this,
            guard(this, &ComposeEmailScreen::cancelSending));
}

ComposeEmailScreen::~ComposeEmailScreen()
{
    m_sending.drop();
}

void ComposeEmailScreen::compose(const QString& to, const QString& subject, const QString& body)
{
    ui->edtTo->setText(to);
    ui->edtSubject->setText(subject);

    // Whatever the box held is replaced by the body as its one line, taken as text and never as
    // markup; an empty body leaves the one empty line the user starts typing on. Setting it
    // this way also starts a fresh undo history, so Undo cannot bring back the previous text.
    ui->redText->setPlainText(body);
    m_gone = letter();
    // Opened to write: the recipient comes first.
    ui->edtTo->setFocus();
}

QStringList ComposeEmailScreen::letter() const
{
    return {ui->edtTo->text(), ui->edtSubject->text(), ui->redText->toPlainText()};
}

bool ComposeEmailScreen::hasUnsentLetter() const
{
    const QStringList now = letter();
    const bool typed = std::ranges::any_of(now, [](const QString& box) { return !box.isEmpty(); });
    return typed && now != m_gone;
}

void ComposeEmailScreen::sendMessage()
{
    if (m_inProgress)
        return; // one message at a time
    m_inProgress = true;
    m_sendingLetter = letter();
    // Every line of the box followed by a line break, the last one included.
    const OutgoingMail mail{ui->edtTo->text(), ui->edtSubject->text(),
                            ui->redText->toPlainText() + QLatin1Char('\n')};

    MessageBoxes::plain(this, QStringLiteral("start to send email ..."));

    m_cancelAsked = false;
    m_handedOver = std::make_shared<std::atomic_bool>(false);
    showSending(true);
    // The work owns what it uses: the screen may be gone before the server answers.
    m_sending = BackgroundTask::run(
        this,
        [settings = m_mailSender.settings(), mail,
         handedOver = m_handedOver](const BackgroundTask::Control& control) {
            return SmtpClient::send(settings, mail, &control.cancelFlag(), handedOver.get());
        },
        [this](const Outcome& sent) { HandlerGuard::run(this, [&] { sendingDone(sent); }); });
}

void ComposeEmailScreen::sendingDone(const Outcome& sent)
{
    m_inProgress = false;
    showSending(false);
    if (sent)
        m_gone = m_sendingLetter;
    if (sent && m_cancelAsked)
        MessageBoxes::plain(this, QStringLiteral("It was too late to cancel: the mail server "
                                                 "already had the whole message."));
    if (sent)
        MessageBoxes::plain(this, QStringLiteral("email was sent successfully!"));
    else
        MessageBoxes::plain(this,
                            QStringLiteral("failed to send email with the following error: ") +
                                sent.message());
}

void ComposeEmailScreen::cancelSending()
{
    m_cancelAsked = true;
    m_sending.cancel();
    ui->btnCancelSend->setEnabled(false);
    if (m_handedOver && m_handedOver->load()) {
        // Said at once: the server's answer may take up to the mail time-out.
        ui->lblSending->setText(
            QStringLiteral("Too late to cancel: the whole message has gone to the mail server, "
                           "which may already have it. Waiting for its answer ..."));
        return;
    }
    ui->lblSending->setText(QStringLiteral("Cancelling the e-mail ..."));
}

void ComposeEmailScreen::showSending(bool sending)
{
    ui->btnSend->setEnabled(!sending);
    ui->btnCancelSend->setVisible(sending);
    ui->btnCancelSend->setEnabled(sending);
    ui->lblSending->setText(QStringLiteral("Sending the e-mail ..."));
    ui->lblSending->setVisible(sending);
}
