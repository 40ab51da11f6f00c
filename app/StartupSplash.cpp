#include "app/StartupSplash.h"

#include "database/LoadAdvice.h"
#include "dialogs/HandlerGuard.h"
#include "dialogs/MessageBoxes.h"
#include "ui_StartupSplash.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

StartupSplash::StartupSplash(DatabaseSettings settings, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window),
      ui(std::make_unique<Ui::StartupSplash>()), m_settings(std::move(settings))
{
    ui->setupUi(this);
    setFixedSize(size());
    // The artwork is shrunk to fit without stretching; any sliver it leaves shows its own blue.
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0x1e, 0x88, 0xe5));
    setPalette(background);
    setAutoFillBackground(true);
    showSplashImage();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tTimer"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, HandlerGuard::guard(this, &StartupSplash::runStartup));
    connect(&m_reading, &QFutureWatcher<Result<PracticeData>>::finished, this,
            HandlerGuard::guard(this, &StartupSplash::practiceDataRead));
    setProgress(QStringLiteral("Starting Up"));
    m_timer->start();
}

StartupSplash::~StartupSplash()
{
    m_reading.waitForFinished();
}

QLabel* StartupSplash::progressLabel() const
{
    return ui->lblProcess;
}

void StartupSplash::showSplashImage()
{
    // Shrunk to fit and drawn from the top-left corner, sharp on high-density screens.
    QPixmap art(QStringLiteral(":/artwork/Splash.png"));
    if (art.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    QPixmap fitted = art.scaled(size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    ui->Image1->setPixmap(fitted);
}

void StartupSplash::setProgress(const QString& text)
{
    ui->lblProcess->setText(text);
    // Painted now: a table that is only checked passes in a moment, and its text must still be
    // seen rather than folded into the next one's paint.
    ui->lblProcess->repaint();
    emit progressChanged(text);
}

void StartupSplash::runStartup()
{
    // Off first: the sequence runs once however long the question stays open.
    m_timer->stop();
    if (m_started)
        return;
    m_started = true;
    setProgress(QStringLiteral("Pellora Advanced Features"));
    if (!m_settings.problem.isEmpty()) {
        // A settings file that cannot be read says nothing about the practice database: asking
        // would only lead to the same failure. The desk learns where the file is and why, and
        // carries on without the features (never on the demo database in its place).
        m_loadFailure = Outcome::failure(m_settings.problem, FailureKind::SettingsFile);
        MessageBoxes::error(this, m_settings.problem + QStringLiteral("\n\n") +
                                      LoadAdvice::after(m_loadFailure));
        finish();
        return;
    }
    m_featuresOn = MessageBoxes::confirm(
        this,
        QStringLiteral("Would you like to utilise advanced features in your current session?"));
    if (!m_featuresOn) {
        finish();
        return;
    }

    // Read in a worker thread, which opens, uses and closes its own connection, so that the
    // event loop keeps turning and each table's progress text is painted while it is read.
    // The texts come back queued, ahead of the end of the read.
    const auto progress = [this](const QString& text) {
        QMetaObject::invokeMethod(
            this, [this, text] { setProgress(text); }, Qt::QueuedConnection);
    };
    m_reading.setFuture(QtConcurrent::run(
        [settings = m_settings, progress] { return PracticeData::load(settings, progress); }));
}

void StartupSplash::practiceDataRead()
{
    Result<PracticeData> read = m_reading.result();
    if (read) {
        m_practiceData = std::move(read).value();
    } else {
        // The user learns why, and carries on without the practice database: the main window
        // still opens and e-mail still works.
        m_featuresOn = false;
        m_loadFailure = read.outcome();
        MessageBoxes::error(this, read.message());
    }
    finish();
}

void StartupSplash::finish()
{
    setProgress(QStringLiteral("Templates"));
    setProgress(QStringLiteral("Completed"));
    emit completed();
    hide();
}
