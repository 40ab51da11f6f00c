#include "app/Forms.h"

#include "app/Init_u.h"
#include "screens/Dashboard_u.h"
#include "screens/MedicalAidView_u.h"
#include "screens/MedicalAid_u.h"
#include "screens/MedicalCodes_u.h"
#include "screens/SendEmail_u.h"
#include "screens/Stores_u.h"

TInit* Init = nullptr;
TfrmDashboard* frmDashboard = nullptr;
TfrmMedicalCodes* frmMedicalCodes = nullptr;
TfrmSendEmail* frmSendEmail = nullptr;
TfrmMedicalAidView* frmMedicalAidView = nullptr;
TfrmStores* frmStores = nullptr;
TfrmMedicalAid* frmMedicalAid = nullptr;

void CreateForms(const AppSettings& settings)
{
    Init = new TInit(settings);
    frmDashboard = new TfrmDashboard();
    frmMedicalCodes = new TfrmMedicalCodes();
    frmSendEmail = new TfrmSendEmail();
    frmMedicalAidView = new TfrmMedicalAidView();
    frmStores = new TfrmStores();
    frmMedicalAid = new TfrmMedicalAid();
    Init->show();
}

void DestroyForms()
{
    // Screens live inside the main window once shown, so it goes last among them; Init holds
    // the session everything reads, so it goes after all.
    delete frmMedicalAid;
    frmMedicalAid = nullptr;
    delete frmStores;
    frmStores = nullptr;
    delete frmMedicalAidView;
    frmMedicalAidView = nullptr;
    delete frmSendEmail;
    frmSendEmail = nullptr;
    delete frmMedicalCodes;
    frmMedicalCodes = nullptr;
    delete frmDashboard;
    frmDashboard = nullptr;
    delete Init;
    Init = nullptr;
}
