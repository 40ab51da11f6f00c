#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QMenu;

namespace Ui {
class TfrmMedicalAidView;
}

// One medical aid's scheme details, addresses, contacts and claims-switch (EDI) code, on four
// tabs, opened from the medical aid list. Read-only towards the practice database: what is
// typed into the contact boxes is never written back.
class TfrmMedicalAidView : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMedicalAidView(QWidget* parent = nullptr);
    ~TfrmMedicalAidView() override;

    // Fills the screen from the rows whose key equals sMedicalAidKey, then shows it in the
    // main window. Boxes are only ever overwritten, never cleared: a key that matches no row
    // leaves the previous aid's values in place.
    void ShowScreen(const QString& sMedicalAidKey);

    // The key passed to the last ShowScreen, whatever the boxes show now.
    QString sCurrentMedicalAidKey;

private:
    void MedicalAidKeyinPellora1Click();
    void btnCloseClick();
    void showClaimsSwitchLogo();

    std::unique_ptr<Ui::TfrmMedicalAidView> ui;
    QMenu* pmMedicalAidViewer = nullptr;
};
