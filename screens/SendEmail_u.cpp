#include "screens/SendEmail_u.h"

#include "app/Forms.h"
#include "screens/Dashboard_u.h"

TfrmSendEmail::TfrmSendEmail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSendEmail"));
    setWindowTitle(QStringLiteral("Send an Email"));
    resize(627, 445);
}

void TfrmSendEmail::ShowScreen(const QString&, const QString&, const QString&)
{
    frmDashboard->HostScreen(this);
}
