#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmMedicalAid;
}

// The medical aid list: every medical aid's name, in table order. View opens the chosen aid in
// the medical aid detail screen.
class TfrmMedicalAid : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMedicalAid(QWidget* parent = nullptr);
    ~TfrmMedicalAid() override;

    // Lists the names afresh from the medical aid table, then shows the screen in the main
    // window. A failure while listing leaves the screen unshown.
    void ShowScreen();

private:
    void btnViewClick();
    void btnCloseClick();

    std::unique_ptr<Ui::TfrmMedicalAid> ui;
};
