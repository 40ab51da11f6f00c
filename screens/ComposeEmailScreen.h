#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class MailSender;

namespace Ui {
class ComposeEmailScreen;
}

// The compose screen: a recipient, a subject and a plain-text body, sent from the practice
// mailbox. It keeps what was typed after every send, so a failed message can be corrected and
// sent again. Its .ui object names are the external contract used by tests and automation.
class ComposeEmailScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ComposeEmailScreen(const MailSender& mailSender, QWidget* parent = nullptr);
    ~ComposeEmailScreen() override;

    // Replaces the recipient, the subject and the body (as its one line).
    void compose(const QString& to, const QString& subject, const QString& body);

private:
    // Sends what the boxes hold and tells the user how it went: first that sending starts,
    // then that it was sent or why it failed. A failure is reported and nothing more; no
    // message is kept or retried.
    void sendMessage();

    std::unique_ptr<Ui::ComposeEmailScreen> ui;
    const MailSender& m_mailSender;
};
