#pragma once

#include "mail/MailSender.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace Ui {
class ComposeEmailScreen;
}

// The compose screen: a recipient, a subject and a plain-text body, sent from the practice
// mailbox. It keeps what was typed after every send, so a failed message can be corrected and
// sent again. The message goes out in a worker thread: the program stays usable meanwhile, the
// screen shows that it is sending and offers to cancel, and one message is sent at a time. Its
// .ui object names are the external contract used by tests and automation.
class ComposeEmailScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ComposeEmailScreen(MailSender& mailSender, QWidget* parent = nullptr);
    // Cancels a send under way without waiting for it: one already handed over to the server
    // is left to the server.
    ~ComposeEmailScreen() override;

    // A send is under way, from "start to send email ..." to its outcome.
    bool isSending() const { return m_inProgress; }

    // Something was typed in the boxes that has not gone out: they differ from what the screen
    // was opened with and from the message last sent, and are not all empty.
    bool hasUnsentLetter() const;

    // Replaces the recipient, the subject and the body (as its one line); the cursor waits in
    // To.
    void compose(const QString& to, const QString& subject, const QString& body);

private:
    // Sends what the boxes hold and tells the user how it went: first that sending starts,
    // then (when the worker is done) that it was sent or why it failed. A failure is reported
    // and nothing more; no message is kept or retried.
    void sendMessage();
    void sendingDone(const MailSender::Report& report);
    // Stops the exchange unless the server already has the whole message.
    void cancelSending();
    void showSending(bool sending);
    // What the boxes hold now: recipient, subject and body.
    QStringList letter() const;

    std::unique_ptr<Ui::ComposeEmailScreen> ui;
    MailSender& m_mailSender;
    bool m_inProgress = false; // from the first box to the outcome's
    QStringList m_gone;        // the boxes as opened, or as last sent
    QStringList m_sendingLetter;
    MailSender::Sending m_sending;
};
