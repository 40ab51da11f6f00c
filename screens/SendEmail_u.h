#pragma once

#include <QWidget>

class TfrmSendEmail : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmSendEmail(QWidget* parent = nullptr);
    void ShowScreen(const QString& sEmail, const QString& sSubject, const QString& sBody);
};
