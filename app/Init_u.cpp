#include "app/Init_u.h"

#include "app/Forms.h"
#include "dialogs/HandlerGuard.h"
#include "dialogs/MessageBoxes.h"
#include "mail/SmtpClient.h"
#include "screens/Dashboard_u.h"
#include "ui_Init_u.h"

#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <memory>

namespace {

// The wait cursor for as long as the program is busy in one place; restored however that ends.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

TInit::TInit(const AppSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window), ui(std::make_unique<Ui::TInit>()),
      m_settings(settings)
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

void TInit::SendEmail(const QString& sReceipient, const QString& sSubject, const QString& sBody)
{
    // The practice mailbox as taken during start-up; the CA file and time-outs as set.
    MailSettings mailbox = m_settings.mail;
    mailbox.server = sEmailServer;
    mailbox.address = sEmailAddress;
    mailbox.password = sEmailPassword;

    MessageBoxes::plain(this, QStringLiteral("start to send email ..."));

    Outcome sent = Outcome::success();
    {
        // The exchange blocks the program until the server is done or the time-outs run out.
        const WaitCursor waiting;
        sent = SmtpClient::send(mailbox, {sReceipient, sSubject, sBody});
    }
    if (sent)
        MessageBoxes::plain(this, QStringLiteral("email was sent successfully!"));
    else
        MessageBoxes::plain(this,
                            QStringLiteral("failed to send email with the following error: ") +
                                sent.message());
}
