#pragma once

#include <QMainWindow>
#include <memory>

class QMdiArea;
class QMdiSubWindow;

namespace Ui {
class TfrmDashboard;
}

// The main window: the menu every feature is reached from, and the host of every screen,
// which lives as a child window inside it.
class TfrmDashboard : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmDashboard(QWidget* parent = nullptr);
    ~TfrmDashboard() override;

    // Shows the main window maximised, titled for the database in use.
    void ShowDashboard();

    // Hosts a screen inside the main window and shows it without blocking. The first time a
    // screen is hosted it is placed in the centre; later it keeps where the user left it.
    void HostScreen(QWidget* screen, Qt::WindowFlags flags = {});
    // Hides a screen; it keeps its contents for the next time it is shown.
    void HideScreen(QWidget* screen);
    // The child window hosting a screen, or null if it was never shown.
    QMdiSubWindow* hostOf(const QWidget* screen) const;
    QMdiArea* mdiArea() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Exit1Click();
    void MedicalAidLookup1Click();
    void MedicalAidLookup2Click();
    void Stock2Click();
    void ListofSuppliers1Click();
    void Query1Click();
    void Email2Click();
    void Lookup2Click();

    std::unique_ptr<Ui::TfrmDashboard> ui;
};
