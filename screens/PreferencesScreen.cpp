#include "screens/PreferencesScreen.h"

#include "database/ConnectionCheck.h"
#include "database/OdbcDrivers.h"
#include "mail/MailSender.h"
#include "mail/SmtpClient.h"
#include "messages/HandlerGuard.h"
#include "messages/MessageBoxes.h"
#include "screens/ChoiceNames.h"
#include "screens/LocalCopyView.h"
#include "settings/PasswordStore.h"
#include "settings/SettingsFile.h"
#include "ui_PreferencesScreen.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPalette>
#include <QRegularExpression>
#include <QStandardItemModel>

using HandlerGuard::guard;

namespace {

// The order of the security choices in their box.
constexpr MailSecurity kSecurities[] = {MailSecurity::StartTls, MailSecurity::Tls,
                                        MailSecurity::None};
constexpr int kNoneIndex = 2;

const QString kMailFailed = QStringLiteral("failed to send email with the following error: ");

} // namespace

struct PreferencesScreen::PasswordChange
{
    QString key; // "Mail/Password" or "Database/Password"
    QString password;
    QString before; // the one in use until now
    QString what;   // for the person at the desk: "the e-mail password"
};

struct PreferencesScreen::SaveReport
{
    Outcome file = Outcome::success();
    QList<std::pair<PasswordChange, PasswordStore::Reply>> passwords;
};

PreferencesScreen::PreferencesScreen(MailSender& mailSender, const AppSettings& settings,
                                     QString settingsPath, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::PreferencesScreen>()), m_mailSender(mailSender),
      m_settingsPath(std::move(settingsPath)), m_mailPassword(settings.mail.password),
      m_dbPassword(settings.database.password)
{
    ui->setupUi(this);
    ChoiceNames::install();
    ui->cmbMailSecurity->addItems(
        {QStringLiteral("STARTTLS"), QStringLiteral("SSL/TLS"), QStringLiteral("None")});
    // Database/Encrypt's words; the first keeps the driver's own default (Driver 18: encrypted).
    ui->cmbDbEncrypt->addItem(QStringLiteral("The driver's default"), QString());
    ui->cmbDbEncrypt->addItem(QStringLiteral("Yes"), QStringLiteral("yes"));
    ui->cmbDbEncrypt->addItem(QStringLiteral("No (an old server without encryption)"),
                              QStringLiteral("no"));
    ui->cmbDbEncrypt->addItem(QStringLiteral("Strict (TDS 8)"), QStringLiteral("strict"));
    ui->prgBusy->hide();
    // What the security choices mean, in a line a desk can act on.
    auto* securityHelp = new QLabel(tr("As the provider says; most use STARTTLS, port 587."), this);
    securityHelp->setObjectName(QStringLiteral("lblMailSecurityHelp"));
    securityHelp->setWordWrap(true);
    securityHelp->setForegroundRole(QPalette::PlaceholderText);
    int securityRow = -1;
    QFormLayout::ItemRole role{};
    ui->frmEmailFields->getWidgetPosition(ui->cmbMailSecurity, &securityRow, &role);
    ui->frmEmailFields->insertRow(securityRow + 1, static_cast<QWidget*>(nullptr), securityHelp);
    ui->cmbMailSecurity->setAccessibleDescription(securityHelp->text());
    // A choice is named by its label, not by the value it shows.
    const auto labels = findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        auto* choice = qobject_cast<QComboBox*>(label->buddy());
        if (choice && choice->accessibleName().isEmpty())
            choice->setAccessibleName(label->text()
                                          .remove(QLatin1Char('&'))
                                          .remove(QRegularExpression(QStringLiteral(":\\s*$"))));
    }

    connect(ui->edtMailPassword, &QLineEdit::textChanged, this,
            guard(this, &PreferencesScreen::mailPasswordEdited));
    connect(ui->btnMailCaFile, &QToolButton::clicked, this,
            guard(this, &PreferencesScreen::chooseCaFile));
    connect(ui->btnTestMail, &QPushButton::clicked, this,
            guard(this, &PreferencesScreen::testMail));
    connect(ui->btnTestConnection, &QPushButton::clicked, this,
            guard(this, &PreferencesScreen::testConnection));
    connect(ui->btnSave, &QPushButton::clicked, this, guard(this, &PreferencesScreen::save));
    connect(ui->btnCancel, &QPushButton::clicked, this, guard(this, &PreferencesScreen::cancel));
    m_copyView = new LocalCopyView(ui->lblLocalCopy, ui->btnRemoveCopy, this);
    m_copyView->show(LocalCopy());
}

PreferencesScreen::~PreferencesScreen()
{
    // A test still under way stops rather than keep the program from ending.
    dropPendingWork();
}

void PreferencesScreen::usePasswords(const QString& mail, const QString& database)
{
    m_mailPassword = mail;
    m_dbPassword = database;
    m_saved.mail.password = mail;
    m_saved.database.password = database;
}

void PreferencesScreen::useCopyFolder(const QString& folder)
{
    m_copyFolder = folder;
}

void PreferencesScreen::edit(Page page)
{
    if (!m_saving) {
        dropPendingWork();
        const Result<IniFile> file = SettingsFile::read(m_settingsPath);
        AppSettings saved = file ? AppSettings::fromIni(file.value()) : AppSettings();
        saved.mail.password = m_mailPassword;
        saved.database.password = m_dbPassword;
        m_saved = saved;
        showValues(PreferenceValues::fromSettings(saved));
        m_opened = shownValues();
        m_copyView->show(LocalCopy(m_copyFolder, saved.database));
        const QString practiceFile = practiceFileInUse();
        ui->lblDbSqliteFile->setText(
            QStringLiteral("In use now: the practice database file %1. A server entered above "
                           "takes its place from the next start.")
                .arg(QDir::toNativeSeparators(practiceFile)));
        ui->lblDbSqliteFile->setVisible(!practiceFile.isEmpty());
        // Shown, but Save will not overwrite a file it cannot read.
        if (!file)
            MessageBoxes::error(this, file.message());
    }
    ui->tabPages->setCurrentWidget(page == Page::Email ? ui->tabEmail : ui->tabDatabase);
    // Opened to change something on a page: its first box is ready to type in.
    (page == Page::Email ? ui->edtMailServer : ui->edtDbServer)->setFocus();
}

bool PreferencesScreen::hasUnsavedChanges() const
{
    return !m_saving && shownValues() != m_opened;
}

void PreferencesScreen::setCopyInUse(bool inUse)
{
    m_copyView->setInUse(inUse);
}

void PreferencesScreen::showValues(const PreferenceValues& values)
{
    ui->edtMailServer->setText(values.mailHost);
    ui->spnMailPort->setValue(values.mailPort);
    ui->edtMailAddress->setText(values.mailAddress);
    ui->edtMailPassword->setText(values.mailPassword);
    // After the password, which decides whether "None" may be chosen.
    const auto* security =
        std::find(std::begin(kSecurities), std::end(kSecurities), values.mailSecurity);
    ui->cmbMailSecurity->setCurrentIndex(
        security == std::end(kSecurities) ? 0 : int(security - std::begin(kSecurities)));
    mailPasswordEdited();
    ui->edtMailCaFile->setText(values.mailCaFile);

    ui->edtDbServer->setText(values.dbServer);
    ui->spnDbPort->setValue(values.dbPort);
    ui->edtDbName->setText(values.dbName);
    ui->edtDbUser->setText(values.dbUser);
    ui->edtDbPassword->setText(values.dbPassword);
    fillDrivers(values.dbDriver);
    ui->spnDbLoginTimeout->setValue(values.dbLoginTimeout);
    ui->cmbDbEncrypt->setCurrentIndex(qMax(0, ui->cmbDbEncrypt->findData(values.dbEncrypt)));
    ui->chkDbTrustServerCertificate->setChecked(values.dbTrustServerCertificate);
}

PreferenceValues PreferencesScreen::shownValues() const
{
    PreferenceValues values;
    values.mailHost = ui->edtMailServer->text().trimmed();
    values.mailPort = ui->spnMailPort->value();
    values.mailSecurity = kSecurities[qBound(0, ui->cmbMailSecurity->currentIndex(), 2)];
    values.mailAddress = ui->edtMailAddress->text().trimmed();
    values.mailPassword = ui->edtMailPassword->text();
    values.mailCaFile = ui->edtMailCaFile->text();

    values.dbServer = ui->edtDbServer->text().trimmed();
    values.dbPort = ui->spnDbPort->value();
    values.dbName = ui->edtDbName->text();
    values.dbUser = ui->edtDbUser->text();
    values.dbPassword = ui->edtDbPassword->text();
    values.dbDriver = ui->cmbDbDriver->currentText();
    values.dbLoginTimeout = ui->spnDbLoginTimeout->value();
    values.dbEncrypt = ui->cmbDbEncrypt->currentData().toString();
    values.dbTrustServerCertificate = ui->chkDbTrustServerCertificate->isChecked();
    return values;
}

void PreferencesScreen::fillDrivers(const QString& configured)
{
    // Without a driver manager the list is only the configured driver; the test then says why.
    QStringList drivers = OdbcDrivers::installed().value();
    // The configured driver stays a choice even when it is not installed here (yet).
    if (!configured.isEmpty() && !drivers.contains(configured))
        drivers.prepend(configured);
    ui->cmbDbDriver->clear();
    ui->cmbDbDriver->addItems(drivers);
    ui->cmbDbDriver->setCurrentIndex(int(drivers.indexOf(configured)));
}

void PreferencesScreen::mailPasswordEdited()
{
    // A password never travels unencrypted, so with one "None" is no choice.
    const bool password = !ui->edtMailPassword->text().isEmpty();
    if (auto* model = qobject_cast<QStandardItemModel*>(ui->cmbMailSecurity->model()))
        model->item(kNoneIndex)->setEnabled(!password);
    if (password && ui->cmbMailSecurity->currentIndex() == kNoneIndex)
        ui->cmbMailSecurity->setCurrentIndex(0);
}

void PreferencesScreen::chooseCaFile()
{
    const QString chosen =
        QFileDialog::getOpenFileName(this, tr("The mail server's certificate file"),
                                     QFileInfo(ui->edtMailCaFile->text()).absolutePath(),
                                     tr("Certificates (*.pem *.crt *.cer);;All files (*)"));
    if (!chosen.isEmpty())
        ui->edtMailCaFile->setText(QDir::toNativeSeparators(chosen));
}

template <typename Work, typename Done>
void PreferencesScreen::inBackground(const QString& doing, Work work, Done done)
{
    m_tasks.removeIf([](const BackgroundTask& task) { return !task.isRunning(); });
    setBusy(+1, doing);
    m_tasks.append(BackgroundTask::run(this, std::move(work), [this, done](const auto& value) {
        setBusy(-1);
        HandlerGuard::run(this, [&] { done(value); });
    }));
}

void PreferencesScreen::setBusy(int change, const QString& doing)
{
    m_busy = qMax(0, m_busy + change);
    if (!doing.isEmpty())
        ui->lblBusy->setText(doing);
    ui->prgBusy->setVisible(m_busy > 0);
    ui->lblBusy->setVisible(m_busy > 0);
}

void PreferencesScreen::dropPendingWork()
{
    for (BackgroundTask& task : m_tasks)
        task.drop();
    m_tasks.clear();
    m_busy = 0;
    setBusy(0);
    ui->btnTestMail->setEnabled(true);
    ui->btnTestConnection->setEnabled(true);
    m_testingMail = false;
}

void PreferencesScreen::testMail()
{
    const MailSettings settings = shownValues().appliedTo(m_saved).mail;
    // From the practice address to itself: the one mailbox sure to be the practice's own.
    const OutgoingMail mail{
        settings.address, QStringLiteral("Frontwise test message"),
        QStringLiteral("This message was sent from Frontwise's Preferences to test the practice "
                       "mailbox settings. It needs no answer.\n")};
    ui->btnTestMail->setEnabled(false);
    m_testingMail = true;
    inBackground(
        QStringLiteral("Sending a test message ..."),
        [settings, mail](const BackgroundTask::Control& control) {
            return SmtpClient::send(settings, mail, &control.cancelFlag());
        },
        [this, to = settings.address](const Outcome& sent) {
            ui->btnTestMail->setEnabled(true);
            m_testingMail = false;
            MessageBoxes::plain(this,
                                sent ? QStringLiteral("The test message was sent to %1.").arg(to)
                                     : kMailFailed + sent.message());
        });
}

void PreferencesScreen::testConnection()
{
    DatabaseSettings settings = shownValues().appliedTo(m_saved).database;
    settings.problem.clear(); // the values on the screen are tested, whatever the file holds
    ui->btnTestConnection->setEnabled(false);
    inBackground(
        QStringLiteral("Connecting to the practice database ..."),
        [settings](const BackgroundTask::Control&) { return ConnectionCheck::run(settings); },
        [this, readSeconds = settings.queryTimeoutSeconds](const Result<QString>& connected) {
            ui->btnTestConnection->setEnabled(true);
            if (connected) {
                MessageBoxes::plain(this, connected.value());
                return;
            }
            const Outcome failure = connected.outcome();
            MessageBoxes::error(this,
                                m_databaseFailureWords
                                    ? m_databaseFailureWords(failure, readSeconds)
                                    : failure.message(),
                                failure.details());
        });
}

QString PreferencesScreen::practiceFileInUse() const
{
    return m_saved.database.hasServer() ? QString() : m_saved.database.sqliteFile.trimmed();
}

void PreferencesScreen::save()
{
    const PreferenceValues values = shownValues();
    // A server typed in would quietly take the practice file's place from the next start.
    const QString practiceFile = practiceFileInUse();
    if (!practiceFile.isEmpty() && !values.dbServer.isEmpty() &&
        !MessageBoxes::confirmNoByDefault(
            this, QStringLiteral("Frontwise now reads the practice database file %1. With the "
                                 "server %2 saved, it reads that server instead from the next "
                                 "start, and no longer the file. Save?")
                      .arg(QDir::toNativeSeparators(practiceFile), values.dbServer)))
        return;
    const QList<PasswordChange> passwords{
        {Setting::name(Setting::MailPassword), values.mailPassword, m_mailPassword,
         QStringLiteral("the e-mail password")},
        {Setting::name(Setting::DatabasePassword), values.dbPassword, m_dbPassword,
         QStringLiteral("the practice database password")}};
    m_saving = true;
    ui->btnSave->setEnabled(false);
    ui->btnCancel->setEnabled(false);
    inBackground(
        QStringLiteral("Saving ..."),
        // Only what was changed on the screen is written: a key another program saved since
        // the screen was filled stays as that program left it.
        [path = m_settingsPath, changes = values.changesFrom(m_saved),
         passwords](const BackgroundTask::Control&) {
            SaveReport report;
            const Result<IniFile> file = SettingsFile::read(path);
            if (!file) {
                report.file = file.outcome();
                return report;
            }
            report.file = SettingsFile::change(path, changes);
            if (!report.file)
                return report;
            const PasswordStore store;
            for (const PasswordChange& change : passwords) {
                // A password the file still holds moves into the keychain even unchanged.
                if (change.password != change.before || file.value().value(change.key))
                    report.passwords.append(
                        {change, store.save(path, change.key, change.password)});
            }
            return report;
        },
        [this](const SaveReport& report) { saved(report); });
}

void PreferencesScreen::saved(const SaveReport& report)
{
    if (!report.file) {
        endSaving();
        MessageBoxes::error(this, report.file.message());
        return;
    }
    QList<PasswordChange> keepInFile;
    bool failed = false;
    for (const auto& [change, reply] : report.passwords) {
        if (reply.ok()) {
            rememberPassword(change);
        } else if (reply.status == PasswordStore::NoKeychain ||
                   reply.status == PasswordStore::Failed) {
            // A locked or refusing keychain leaves the desk the same way out as a missing one.
            if (MessageBoxes::confirm(this,
                                      reply.message + QStringLiteral(" Keep ") + change.what +
                                          QStringLiteral(" in the settings file instead? "
                                                         "Only your user can read that file.")))
                keepInFile << change;
        } else {
            MessageBoxes::error(this, QStringLiteral("Could not save ") + change.what +
                                          QStringLiteral(": ") + reply.message);
            failed = true;
        }
    }
    if (keepInFile.isEmpty()) {
        finishSave(failed);
        return;
    }
    inBackground(
        QStringLiteral("Saving ..."),
        [path = m_settingsPath, keepInFile](const BackgroundTask::Control&) {
            QList<std::pair<PasswordChange, PasswordStore::Reply>> replies;
            const PasswordStore store;
            for (const PasswordChange& change : keepInFile)
                replies.append({change, store.save(path, change.key, change.password,
                                                   PasswordStore::KeepInFile)});
            return replies;
        },
        [this, failed](const QList<std::pair<PasswordChange, PasswordStore::Reply>>& replies) {
            bool keptAll = true;
            for (const auto& [change, reply] : replies) {
                if (reply.ok()) {
                    rememberPassword(change);
                } else {
                    MessageBoxes::error(this, QStringLiteral("Could not save ") + change.what +
                                                  QStringLiteral(": ") + reply.message);
                    keptAll = false;
                }
            }
            finishSave(failed || !keptAll);
        });
}

void PreferencesScreen::rememberPassword(const PasswordChange& change)
{
    (change.key == Setting::name(Setting::MailPassword) ? m_mailPassword : m_dbPassword) =
        change.password;
}

void PreferencesScreen::endSaving()
{
    m_saving = false;
    ui->btnSave->setEnabled(true);
    ui->btnCancel->setEnabled(true);
}

void PreferencesScreen::finishSave(bool stayOpen)
{
    endSaving();
    m_opened = shownValues();
    // The next e-mail goes out as the file now says, with the passwords now in use. The
    // practice database is read at start-up only.
    AppSettings now = AppSettings::fromFile(m_settingsPath);
    now.mail.password = m_mailPassword;
    now.database.password = m_dbPassword;
    m_saved = now;
    m_mailSender.setSettings(now.mail);
    if (!stayOpen)
        cancel();
}

void PreferencesScreen::cancel()
{
    if (m_saving)
        return;
    dropPendingWork();
    emit closeRequested();
}

void PreferencesScreen::closeEvent(QCloseEvent* event)
{
    // A save under way finishes first: it is quick, and half of it may already be written.
    if (m_saving) {
        event->ignore();
        return;
    }
    dropPendingWork();
    QWidget::closeEvent(event);
}
