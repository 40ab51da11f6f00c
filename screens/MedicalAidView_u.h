#pragma once

#include <QWidget>

class TfrmMedicalAidView : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMedicalAidView(QWidget* parent = nullptr);
    void ShowScreen(const QString& sMedicalAidKey);
};
