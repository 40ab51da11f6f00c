#include "app/Init_u.h"

#include "app/Forms.h"
#include "dialogs/HandlerGuard.h"
#include "dialogs/MessageBoxes.h"
#include "screens/Dashboard_u.h"
#include "ui_Init_u.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

TInit::TInit(const AppSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window), ui(std::make_unique<Ui::TInit>()),
      m_settings(settings)
{
    ui->setupUi(this);
    setFixedSize(size());
    showSplashImage();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tTimer"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, HandlerGuard::guard(this, &TInit::tTimerTimer));
    m_timer->start();
    FormCreate();
}

TInit::~TInit() = default;

QLabel* TInit::lblProcess() const
{
    return ui->lblProcess;
}

void TInit::showSplashImage()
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

void TInit::FormCreate()
{
    setProcess(QStringLiteral("Starting Up"));
    m_timer->start();
}

void TInit::setProcess(const QString& text)
{
    ui->lblProcess->setText(text);
    emit processChanged(text);
}

void TInit::tTimerTimer()
{
    // Off first: the sequence runs once however long the question stays open.
    m_timer->stop();
    setProcess(QStringLiteral("Pellora Advanced Features"));
    bPellora = MessageBoxes::confirm(
        this,
        QStringLiteral("Would you like to utilise advanced features in your current session?"));

    const Outcome opened = PelloraFeatures(bPellora);
    if (!opened) {
        // The user learns why, and carries on without the practice database: the main window
        // still opens and e-mail still works.
        bPellora = false;
        MessageBoxes::error(this, opened.message());
    }

    setProcess(QStringLiteral("Templates"));
    sEmailServer = m_settings.mail.server;
    sEmailAddress = m_settings.mail.address;
    sEmailPassword = m_settings.mail.password;

    setProcess(QStringLiteral("Completed"));
    frmDashboard->ShowDashboard();
    hide();
    emit startupFinished();
}

Outcome TInit::PelloraFeatures(bool bWanted)
{
    if (!bWanted)
        return Outcome::success();
    const Outcome opened = dbPelloraConnect.open(m_settings.database,
                                                 [this](const QString& text) { setProcess(text); });
    tblICD = dbPelloraConnect.table(Session::ICD);
    tblStock = dbPelloraConnect.table(Session::Stock);
    tblSuppliers = dbPelloraConnect.table(Session::Suppliers);
    tblStores = dbPelloraConnect.table(Session::Stores);
    tblMedicalAid = dbPelloraConnect.table(Session::MedicalAid);
    return opened;
}

bool TInit::PelloraCheck()
{
    if (bPellora)
        return true;
    MessageBoxes::error(
        this, QStringLiteral("This function requires Advanced Pellora Features to be enabled. "
                             "Please restart Frontwise to continue, and when prompted, click "
                             "\"Yes\"."));
    return false;
}
