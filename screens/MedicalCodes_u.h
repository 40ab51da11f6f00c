#pragma once

#include <QWidget>

class TfrmMedicalCodes : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMedicalCodes(QWidget* parent = nullptr);
    void ShowScreen();
};
