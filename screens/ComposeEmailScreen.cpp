#include "screens/ComposeEmailScreen.h"

#include "dialogs/HandlerGuard.h"
#include "dialogs/MessageBoxes.h"
#include "mail/MailSender.h"
#include "screens/ScreenParts.h"
#include "ui_ComposeEmailScreen.h"

#include <QPushButton>
#include <QtConcurrent>

using HandlerGuard::guard;

ComposeEmailScreen::ComposeEmailScreen(const MailSender& mailSender, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ComposeEmailScreen>()), m_mailSender(mailSender)
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenParts::headingFont());
    showSending(false);

    connect(ui->btnSend, &QPushButton::clicked, this,
            guard(this, &ComposeEmailScreen::sendMessage));
    connect(ui->btnCancelSend, &QPushButton::clicked, this,
            guard(this, &ComposeEmailScreen::cancelSending));
    connect(&m_sending, &QFutureWatcherBase::finished, this,
            guard(this, &ComposeEmailScreen::sendingDone));
}

ComposeEmailScreen::~ComposeEmailScreen()
{
    m_sending.disconnect(this);
    m_cancel = true;
    m_sending.waitForFinished();
}

void ComposeEmailScreen::compose(const QString& to, const QString& subject, const QString& body)
{
    ui->edtTo->setText(to);
    ui->edtSubject->setText(subject);

    // Whatever the box held is replaced by the body as its one line, taken as text and never as
    // markup; an empty body leaves the one empty line the user starts typing on. Setting it
    // this way also starts a fresh undo history, so Undo cannot bring back the previous text.
    ui->redText->setPlainText(body);
}

void ComposeEmailScreen::sendMessage()
{
    if (m_inProgress)
        return; // one message at a time
    m_inProgress = true;
    // Every line of the box followed by a line break, the last one included.
    const OutgoingMail mail{ui->edtTo->text(), ui->edtSubject->text(),
                            ui->redText->toPlainText() + QLatin1Char('\n')};

    MessageBoxes::plain(this, QStringLiteral("start to send email ..."));

    m_cancel = false;
    showSending(true);
    m_sending.setFuture(QtConcurrent::run(
        [sender = &m_mailSender, mail, cancel = &m_cancel] { return sender->send(mail, cancel); }));
}

void ComposeEmailScreen::sendingDone()
{
    m_inProgress = false;
    showSending(false);
    const Outcome sent = m_sending.result();
    if (sent)
        MessageBoxes::plain(this, QStringLiteral("email was sent successfully!"));
    else
        MessageBoxes::plain(this,
                            QStringLiteral("failed to send email with the following error: ") +
                                sent.message());
}

void ComposeEmailScreen::cancelSending()
{
    m_cancel = true;
    ui->btnCancelSend->setEnabled(false);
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
