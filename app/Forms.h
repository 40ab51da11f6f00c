#pragma once

struct AppSettings;
class TInit;
class TfrmDashboard;
class TfrmMedicalCodes;
class TfrmSendEmail;
class TfrmMedicalAidView;
class TfrmStores;
class TfrmMedicalAid;

// The program's seven forms, created once at start and reused until it ends. Screens read the
// session and the mail settings through Init.
extern TInit* Init;
extern TfrmDashboard* frmDashboard;
extern TfrmMedicalCodes* frmMedicalCodes;
extern TfrmSendEmail* frmSendEmail;
extern TfrmMedicalAidView* frmMedicalAidView;
extern TfrmStores* frmStores;
extern TfrmMedicalAid* frmMedicalAid;

// Creates the forms, Init first; only Init is shown, the others wait hidden.
void CreateForms(const AppSettings& settings);
void DestroyForms();
