#include "app/StartupSplash.h"

#include "text/StartupTexts.h"
#include "ui_StartupSplash.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

StartupSplash::StartupSplash(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window),
      ui(std::make_unique<Ui::StartupSplash>())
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
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Off first: the sequence runs once however long its question stays open.
        m_timer->stop();
        emit timeToStart();
    });
    showProgress(StartupTexts::startingUp());
    m_timer->start();
}

StartupSplash::~StartupSplash() = default;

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

void StartupSplash::showProgress(const QString& text)
{
    ui->lblProcess->setText(text);
    // Painted now: a table that is only checked passes in a moment, and its text must still be
    // seen rather than folded into the next one's paint.
    ui->lblProcess->repaint();
}
