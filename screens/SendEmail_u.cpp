#include "screens/SendEmail_u.h"

#include "app/Forms.h"
#include "app/Init_u.h"
#include "dialogs/HandlerGuard.h"
#include "screens/Dashboard_u.h"
#include "screens/ScreenParts.h"
#include "ui_SendEmail_u.h"

#include <QMdiSubWindow>
#include <QPushButton>

using HandlerGuard::guard;

TfrmSendEmail::TfrmSendEmail(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmSendEmail>())
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenParts::headingFont());
    ui->redText->setFont(ScreenParts::font(12));

    connect(ui->btnSend, &QPushButton::clicked, this, guard(this, &TfrmSendEmail::btnSendClick));
}

TfrmSendEmail::~TfrmSendEmail() = default;

void TfrmSendEmail::ShowScreen(const QString& sEmail, const QString& sSubject, const QString& sBody)
{
    ui->edtTo->setText(sEmail);
    ui->edtSubject->setText(sSubject);

    // Whatever the box held is replaced by the body as its one line, taken as text and never as
    // markup; an empty body leaves the one empty line the user starts typing on. Setting it
    // this way also starts a fresh undo history, so Undo cannot bring back the previous text.
    ui->redText->setPlainText(sBody);

    // This screen stands in the top-left corner of the main window rather than in the centre,
    // and only the first time: afterwards it stays where the user put it.
    const bool bFirstShowing = frmDashboard->hostOf(this) == nullptr;
    frmDashboard->HostScreen(this);
    if (bFirstShowing) {
        if (QMdiSubWindow* window = frmDashboard->hostOf(this))
            window->move(0, 0);
    }
}

void TfrmSendEmail::btnSendClick()
{
    // Every line of the box followed by a line break, the last one included.
    const QString sBody = ui->redText->toPlainText() + QLatin1Char('\n');
    Init->SendEmail(ui->edtTo->text(), ui->edtSubject->text(), sBody);
}
