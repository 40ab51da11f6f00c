#include "screens/ComposeEmailScreen.h"

#include "dialogs/HandlerGuard.h"
#include "dialogs/MessageBoxes.h"
#include "mail/MailSender.h"
#include "screens/ScreenParts.h"
#include "ui_ComposeEmailScreen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>

using HandlerGuard::guard;

namespace {

// The wait cursor for as long as the program is busy in one place; restored however that ends.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

ComposeEmailScreen::ComposeEmailScreen(const MailSender& mailSender, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ComposeEmailScreen>()), m_mailSender(mailSender)
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenParts::headingFont());
    ui->redText->setFont(ScreenParts::font(12));

    connect(ui->btnSend, &QPushButton::clicked, this,
            guard(this, &ComposeEmailScreen::sendMessage));
}

ComposeEmailScreen::~ComposeEmailScreen() = default;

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
    // Every line of the box followed by a line break, the last one included.
    const OutgoingMail mail{ui->edtTo->text(), ui->edtSubject->text(),
                            ui->redText->toPlainText() + QLatin1Char('\n')};

    MessageBoxes::plain(this, QStringLiteral("start to send email ..."));

    Outcome sent = Outcome::success();
    {
        // The exchange blocks the program until the server is done or the time-outs run out.
        const WaitCursor waiting;
        sent = m_mailSender.send(mail);
    }
    if (sent)
        MessageBoxes::plain(this, QStringLiteral("email was sent successfully!"));
    else
        MessageBoxes::plain(this,
                            QStringLiteral("failed to send email with the following error: ") +
                                sent.message());
}
