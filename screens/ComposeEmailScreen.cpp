#include "screens/ComposeEmailScreen.h"

#include "messageboxes/HandlerGuard.h"
#include "messageboxes/MessageBoxes.h"
#include "screens/ScreenFonts.h"
#include "text/MailTexts.h"
#include "ui_ComposeEmailScreen.h"

#include <QPushButton>
#include <algorithm>

using HandlerGuard::guard;

ComposeEmailScreen::ComposeEmailScreen(MailSender& mailSender, QWidget* parent)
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

    MessageBoxes::plain(this, MailTexts::startSending());

    showSending(true);
    m_sending = m_mailSender.send(mail, [this](const MailSender::Report& report) {
        HandlerGuard::run(this, [&] { sendingDone(report); });
    });
}

void ComposeEmailScreen::sendingDone(const MailSender::Report& report)
{
    m_inProgress = false;
    showSending(false);
    if (!report.outcome) {
        MessageBoxes::plain(this, MailTexts::sendFailed(report.outcome.failure()));
        return;
    }
    m_gone = m_sendingLetter;
    if (report.cancelCameTooLate)
        MessageBoxes::plain(this, MailTexts::tooLateSent());
    MessageBoxes::plain(this, MailTexts::sent());
}

void ComposeEmailScreen::cancelSending()
{
    const MailSender::Sending::CancelAnswer answer = m_sending.cancel();
    ui->btnCancelSend->setEnabled(false);
    ui->lblSending->setText(answer == MailSender::Sending::TooLate ? MailTexts::tooLateWaiting()
                                                                   : MailTexts::cancelling());
}

void ComposeEmailScreen::showSending(bool sending)
{
    ui->btnSend->setEnabled(!sending);
    ui->btnCancelSend->setVisible(sending);
    ui->btnCancelSend->setEnabled(sending);
    ui->lblSending->setText(MailTexts::sending());
    ui->lblSending->setVisible(sending);
}
