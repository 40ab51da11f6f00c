#pragma once

#include <QList>
#include <QMainWindow>
#include <memory>

class ComposeEmailScreen;
class Diagnostics;
class DocumentationScreen;
class FeatureGate;
class CodeMemory;
class IcdCodeScreen;
class MailSender;
class MedicalAidDetailScreen;
class MedicalAidListScreen;
class PracticeData;
class PreferencesScreen;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class StoreDirectoryScreen;
struct AppSettings;

namespace Ui {
class MainWindow;
}

// The main window: the menu every feature is reached from, and the owner and host of every
// screen, which lives as a child window inside it. Its object names (frmDashboard, the menu
// entries) are the external contract used by tests and automation. The screens are made once
// with it and keep their contents between showings; the ones that read the practice database
// open only through the feature gate.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // `settings` and `settingsPath`: what the program started with and where it read it, for
    // Preferences to show and save.
    // `codeMemory`: the codes the desk pinned and used last, for the code screen.
    MainWindow(const PracticeData& practiceData, MailSender& mailSender, CodeMemory& codeMemory,
               const FeatureGate& featureGate, const AppSettings& settings,
               const QString& settingsPath, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the main window maximised, titled for the database in use; while that is the demo
    // database, or when the practice database could not be opened, the status bar says so.
    void showForSession();
    // Says in the status bar, until the next start, why saved passwords could not be read.
    void showKeychainProblem(const QString& text);
    // Says in the status bar, until the next start, that the local copy could not be saved;
    // `details` (the system's own words) only where the pointer rests on it.
    void showCopyNotSaved(const QString& text, const QString& details = QString());
    // What Help > Copy Diagnostics copies and where About says the log is; none: the entry
    // says there is nothing to copy.
    void useDiagnostics(const Diagnostics* diagnostics) { m_diagnostics = diagnostics; }

    // The screens it owns, whether shown yet or not.
    MedicalAidListScreen* medicalAidList() const { return m_medicalAidList; }
    MedicalAidDetailScreen* medicalAidDetail() const { return m_medicalAidDetail; }
    IcdCodeScreen* icdCodes() const { return m_icdCodes; }
    StoreDirectoryScreen* storeDirectory() const { return m_storeDirectory; }
    ComposeEmailScreen* composeEmail() const { return m_composeEmail; }
    PreferencesScreen* preferences() const { return m_preferences; }
    DocumentationScreen* documentation() const { return m_documentation; }

    // The child window hosting a screen, or null if it was never shown.
    QMdiSubWindow* hostOf(const QWidget* screen) const;
    QMdiArea* mdiArea() const;

    // Fills the medical aid detail screen with one aid, a row of the medical aid list as last
    // listed, and shows it.
    void viewMedicalAid(qsizetype row);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Notices a screen's child window being hidden, however it was closed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct MenuEntry
    {
        const char* objectName;
        void (MainWindow::*open)();
    };
    static const QList<MenuEntry>& menuEntries();

    void quitProgram();
    // True when nothing typed or on its way would be lost by quitting now, or when the desk
    // says to quit all the same; on No the compose screen with the letter is brought up.
    bool mayQuit();
    void openMedicalAids();
    void openIcdCodes();
    void openStores();
    void openComposeEmail();
    void openEmailPreferences();
    void openDocumentation();
    void showAbout();
    void copyDiagnostics();
    // Stock Lookup, List of Suppliers and Query: nothing behind them yet but the gate, and
    // with the local copy in use the word that they are not in it.
    void checkFeatureGate(const QString& feature);
    void openStock();
    void openSuppliers();
    void openQuery();
    // Esc on a screen: closed, after asking where work would be put aside or lost.
    void closeOnEscape(QMdiSubWindow* window);
    // With the local copy in use, the look-up screens' titles say so.
    void markCopyInTitles();

    // Shows a screen inside the main window without blocking. The first time a screen is
    // hosted it is placed in the centre; later it keeps where the user left it.
    QMdiSubWindow* hostScreen(QWidget* screen, Qt::WindowFlags flags = {});
    // Hides a screen; it keeps its contents for the next time it is shown.
    void hideScreen(QWidget* screen);
    // After a screen closed: the keyboard goes back to the screen beneath it, to the box that
    // had it there, or to the main window when no screen is left.
    void focusScreenBeneath();
    // The screen's Close hides its child window.
    template <typename Screen> void hideOnClose(Screen* screen);

    std::unique_ptr<Ui::MainWindow> ui;
    const PracticeData& m_practiceData;
    const FeatureGate& m_featureGate;
    QString m_settingsPath;
    MedicalAidListScreen* m_medicalAidList = nullptr;
    MedicalAidDetailScreen* m_medicalAidDetail = nullptr;
    IcdCodeScreen* m_icdCodes = nullptr;
    StoreDirectoryScreen* m_storeDirectory = nullptr;
    ComposeEmailScreen* m_composeEmail = nullptr;
    PreferencesScreen* m_preferences = nullptr;
    QLabel* addStatusLine(const QString& objectName, const QString& styleSheet);

    QLabel* m_demoNotice = nullptr;
    QLabel* m_databaseProblem = nullptr;
    QLabel* m_keychainProblem = nullptr;
    QLabel* m_copyNotSaved = nullptr;
    DocumentationScreen* m_documentation = nullptr;
    bool m_quitAgreed = false;
    bool m_refocusQueued = false;
    const Diagnostics* m_diagnostics = nullptr;
};
