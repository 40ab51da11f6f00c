#pragma once

#include "database/PracticeData.h"
#include "settings/Settings.h"

#include <QWidget>
#include <memory>

class QLabel;
class QTimer;

namespace Ui {
class TInit;
}

// The start-up splash. After its first timer tick it asks whether the practice database is
// wanted, opens the session if so, takes the mail settings and hands over to the main window.
// Hidden from then on, it holds the session state that every screen reads.
class TInit : public QWidget
{
    Q_OBJECT

public:
    explicit TInit(const AppSettings& settings, QWidget* parent = nullptr);
    ~TInit() override;

    // The advanced features (the practice database) are on for this session.
    bool bPellora = false;

    // The practice mailbox, taken from the settings during start-up.
    QString sEmailServer;
    QString sEmailAddress;
    QString sEmailPassword;

    // The practice database's tables; none while the advanced features are off.
    const PracticeData& practiceData() const { return m_practiceData; }

    // Opens the session when asked to; reports why it could not.
    Outcome PelloraFeatures(bool bPellora);
    // The feature gate: true when the features are on, otherwise says why not and is false.
    bool PelloraCheck();
    // Sends one plain-text message from the practice mailbox and tells the user how it went:
    // first that sending starts, then that it was sent or why it failed. A failure is reported
    // and nothing more; no message is kept or retried.
    void SendEmail(const QString& sReceipient, const QString& sSubject, const QString& sBody);

    bool isDemoDatabase() const { return m_practiceData.isDemo(); }
    const AppSettings& settings() const { return m_settings; }

    QLabel* lblProcess() const;
    QTimer* tTimer() const { return m_timer; }

    // The start-up sequence, run once on the timer's first tick.
    void tTimerTimer();

signals:
    // lblProcess has been given a new progress text.
    void processChanged(const QString& text);
    // The start-up sequence has run to its end and the main window is up.
    void startupFinished();

private:
    void FormCreate();
    void setProcess(const QString& text);
    void showSplashImage();

    std::unique_ptr<Ui::TInit> ui;
    QTimer* m_timer = nullptr;
    AppSettings m_settings;
    PracticeData m_practiceData;
};
