#pragma once

#include <QWidget>
#include <memory>

class QAbstractItemModel;

namespace Ui {
class TfrmMedicalCodes;
}

// The ICD-10 code browser: every diagnosis code of the practice database on the left, the
// entries of the code last clicked on the right.
class TfrmMedicalCodes : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMedicalCodes(QWidget* parent = nullptr);
    ~TfrmMedicalCodes() override;

    // Lists every code again, in table order, and shows the screen. The entry shown on the
    // right stays as it was.
    void ShowScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ItemClicked();
    void btnCloseClick();

    std::unique_ptr<Ui::TfrmMedicalCodes> ui;
    class CodeList;
    CodeList* m_codes = nullptr;
};
