#pragma once

#include <QWidget>

class TfrmMedicalAid : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMedicalAid(QWidget* parent = nullptr);
    void ShowScreen();
};
