#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QTimer;

namespace Ui {
class StartupSplash;
}

// The start-up splash: the artwork and the progress of the start-up sequence, shown from the
// moment the program starts until the main window takes over. Its object names (Init,
// lblProcess, Image1, tTimer) are the external contract used by tests and automation. The
// timer's first tick, a second after it is shown, says it is time to start.
class StartupSplash : public QWidget
{
    Q_OBJECT

public:
    explicit StartupSplash(QWidget* parent = nullptr);
    ~StartupSplash() override;

    // Shows the text now: a step that passes in a moment must still be seen.
    void showProgress(const QString& text);

    QLabel* progressLabel() const;
    QTimer* startTimer() const { return m_timer; }

signals:
    // Once, on the timer's first tick.
    void timeToStart();

private:
    void showSplashImage();

    std::unique_ptr<Ui::StartupSplash> ui;
    QTimer* m_timer = nullptr;
};
