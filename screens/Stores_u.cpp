#include "screens/Stores_u.h"

#include "app/Forms.h"
#include "screens/Dashboard_u.h"

TfrmStores::TfrmStores(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStores"));
    setWindowTitle(QStringLiteral("Stores"));
    resize(627, 413);
}

void TfrmStores::ShowScreen()
{
    frmDashboard->HostScreen(this);
}
