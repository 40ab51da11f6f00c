/*
 * Creates an empty Medical Codes window with fixed name, title and size, and hosts it in the
 * dashboard.
 */
#include "screens/MedicalCodes_u.h"

#include "app/Forms.h"
#include "screens/Dashboard_u.h"

TfrmMedicalCodes::TfrmMedicalCodes(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMedicalCodes"));
    setWindowTitle(QStringLiteral("Medical Codes"));
    resize(604, 451);
}

void TfrmMedicalCodes::ShowScreen()
{
    frmDashboard->HostScreen(this);
}
