#include "screens/MedicalAidView_u.h"

#include "app/Forms.h"
#include "screens/Dashboard_u.h"

TfrmMedicalAidView::TfrmMedicalAidView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMedicalAidView"));
    setWindowTitle(QStringLiteral("Medical Aid"));
    resize(667, 442);
}

void TfrmMedicalAidView::ShowScreen(const QString&)
{
    frmDashboard->HostScreen(this);
}
