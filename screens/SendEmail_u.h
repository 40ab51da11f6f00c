#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmSendEmail;
}

// The compose screen: a recipient, a subject and a plain-text body, sent from the practice
// mailbox by Init. It keeps what was typed after every send, so a failed message can be
// corrected and sent again.
class TfrmSendEmail : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmSendEmail(QWidget* parent = nullptr);
    ~TfrmSendEmail() override;

    // Replaces the recipient, the subject and the body (as its one line) and shows the screen.
    void ShowScreen(const QString& sEmail, const QString& sSubject, const QString& sBody);

private:
    void btnSendClick();

    std::unique_ptr<Ui::TfrmSendEmail> ui;
};
