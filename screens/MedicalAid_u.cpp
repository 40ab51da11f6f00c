#include "screens/MedicalAid_u.h"

#include "app/Forms.h"
#include "screens/Dashboard_u.h"

TfrmMedicalAid::TfrmMedicalAid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMedicalAid"));
    setWindowTitle(QStringLiteral("Medical Aid"));
    resize(320, 393);
}

void TfrmMedicalAid::ShowScreen()
{
    frmDashboard->HostScreen(this);
}
