#pragma once

#include <QWidget>

class TfrmStores : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmStores(QWidget* parent = nullptr);
    void ShowScreen();
};
