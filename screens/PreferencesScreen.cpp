/*
 * Edits the mail and database settings on two tabs and tests them in the background. The screen
 * saves through a PreferencesSaver, which writes the file and the passwords and reports back. edit
 * reloads the saved settings and records what the screen then shows, and hasUnsavedChanges
 * compares against that record. Background tests and the mail test count toward m_busy, which
 * shows the busy bar. Closing drops all work under way, except that a save running keeps the
 * screen open until it reports.
 */
#include "screens/PreferencesScreen.h"

#include "database/ConnectionCheck.h"
#include "database/OdbcDrivers.h"
#include "messageboxes/HandlerGuard.h"
#include "messageboxes/MessageBoxes.h"
#include "screens/ChoiceNames.h"
#include "screens/LocalCopyPanel.h"
#include "text/DatabaseTexts.h"
#include "text/MailTexts.h"
#include "text/SettingsTexts.h"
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
// The position of None in kSecurities and in the choices box; both lists must keep this order.
constexpr int kNoneIndex = 2;

} // namespace

// The saver has this screen as its parent, so it goes with the screen.
PreferencesScreen::PreferencesScreen(MailSender& mailSender, const AppSettings& settings,
                                     QString settingsPath, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::PreferencesScreen>()), m_mailSender(mailSender),
      m_saver(new PreferencesSaver(std::move(settingsPath), settings, this))
{
    ui->setupUi(this);
    ChoiceNames::install();
    ui->cmbMailSecurity->addItems(SettingsTexts::mailSecurityChoices());
    // Database/Encrypt's words; the first keeps the driver's own default (Driver 18: encrypted).
    ui->cmbDbEncrypt->addItem(SettingsTexts::encryptDriverDefault(), QString());
    ui->cmbDbEncrypt->addItem(SettingsTexts::encryptYes(), QStringLiteral("yes"));
    ui->cmbDbEncrypt->addItem(SettingsTexts::encryptNo(), QStringLiteral("no"));
    ui->cmbDbEncrypt->addItem(SettingsTexts::encryptStrict(), QStringLiteral("strict"));
    ui->prgBusy->hide();
    auto* securityHelp = new QLabel(SettingsTexts::mailSecurityHelp(), this);
    securityHelp->setObjectName(QStringLiteral("lblMailSecurityHelp"));
    securityHelp->setWordWrap(true);
    securityHelp->setForegroundRole(QPalette::PlaceholderText);
    // The help text goes into the row just after the security box, with nothing in the label
    // column.
    int securityRow = -1;
    QFormLayout::ItemRole role{};
    ui->frmEmailFields->getWidgetPosition(ui->cmbMailSecurity, &securityRow, &role);
    ui->frmEmailFields->insertRow(securityRow + 1, static_cast<QWidget*>(nullptr), securityHelp);
    // A screen reader hears the same help as the eye sees.
    ui->cmbMailSecurity->setAccessibleDescription(securityHelp->text());
    // A choice is named by its label, not by the value it shows.
    const auto labels = findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        // A box that is some label's buddy takes that label's text, without the mnemonic ampersand
        // and the trailing colon. For example, "&Security:" becomes "Security". A name already set
        // is kept.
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
    m_copyView = new LocalCopyPanel(ui->lblLocalCopy, ui->btnRemoveCopy, this);
    // Until edit runs, the panel shows an empty copy.
    m_copyView->show(LocalCopy());
}

PreferencesScreen::~PreferencesScreen()
{
    // A test still under way stops rather than keep the program from ending.
    dropPendingWork();
}

void PreferencesScreen::usePasswords(const QString& mail, const QString& database)
{
    m_saver->usePasswords(mail, database);
}

void PreferencesScreen::useCopyFolder(const QString& folder)
{
    m_copyFolder = folder;
}

void PreferencesScreen::edit(Page page)
{
    // While saving, the values are not reloaded over what is being saved; only the tab changes.
    if (!isSaving()) {
        dropPendingWork();
        const Outcome read = m_saver->reload();
        showValues(PreferenceValues::fromSettings(m_saver->saved()));
        // The snapshot is taken from the screen, not the file, so trimming and driver fallbacks do
        // not count as changes.
        m_opened = shownValues();
        m_copyView->show(LocalCopy(m_copyFolder, m_saver->saved().database));
        const QString practiceFile = practiceFileInUse();
        ui->lblDbSqliteFile->setText(
            SettingsTexts::practiceFileInUse(QDir::toNativeSeparators(practiceFile)));
        // The file line only shows while no server is saved.
        ui->lblDbSqliteFile->setVisible(!practiceFile.isEmpty());
        // Shown, but Save will not overwrite a file it cannot read.
        if (!read)
            MessageBoxes::error(this, DatabaseTexts::told(read));
    }
    ui->tabPages->setCurrentWidget(page == Page::Email ? ui->tabEmail : ui->tabDatabase);
    // Opened to change something on a page: its first box is ready to type in.
    (page == Page::Email ? ui->edtMailServer : ui->edtDbServer)->setFocus();
}

bool PreferencesScreen::hasUnsavedChanges() const
{
    return !isSaving() && shownValues() != m_opened;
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
    // Called directly, since setText signals only when the text changes. Run after the choice is
    // set, so a saved None with a password moves to the first choice.
    mailPasswordEdited();
    ui->edtMailCaFile->setText(values.mailCaFile);

    ui->edtDbServer->setText(values.dbServer);
    ui->spnDbPort->setValue(values.dbPort);
    ui->edtDbName->setText(values.dbName);
    ui->edtDbUser->setText(values.dbUser);
    ui->edtDbPassword->setText(values.dbPassword);
    fillDrivers(values.dbDriver);
    ui->spnDbLoginTimeout->setValue(values.dbLoginTimeout);
    // A value not in the list gives -1, which falls back to the driver-default entry.
    ui->cmbDbEncrypt->setCurrentIndex(qMax(0, ui->cmbDbEncrypt->findData(values.dbEncrypt)));
    ui->chkDbTrustServerCertificate->setChecked(values.dbTrustServerCertificate);
}

PreferenceValues PreferencesScreen::shownValues() const
{
    PreferenceValues values;
    // Host, address and server are trimmed; name, user and passwords are taken exactly as typed.
    values.mailHost = ui->edtMailServer->text().trimmed();
    values.mailPort = ui->spnMailPort->value();
    // The bound turns an index of -1 (no choice) into the first entry.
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
    // A configured driver that is empty and not installed gives -1, leaving no driver chosen and
    // an empty currentText.
    ui->cmbDbDriver->setCurrentIndex(int(drivers.indexOf(configured)));
}

void PreferencesScreen::mailPasswordEdited()
{
    // A password never travels unencrypted, so with one "None" is no choice.
    const bool password = !ui->edtMailPassword->text().isEmpty();
    if (auto* model = qobject_cast<QStandardItemModel*>(ui->cmbMailSecurity->model()))
        model->item(kNoneIndex)->setEnabled(!password);
    // A password typed while None is chosen switches to the first choice.
    if (password && ui->cmbMailSecurity->currentIndex() == kNoneIndex)
        ui->cmbMailSecurity->setCurrentIndex(0);
}

void PreferencesScreen::chooseCaFile()
{
    // The dialog opens in the folder of the file already named; cancelling returns an empty name
    // and nothing changes.
    const QString chosen = QFileDialog::getOpenFileName(
        this, SettingsTexts::caFileTitle(), QFileInfo(ui->edtMailCaFile->text()).absolutePath(),
        SettingsTexts::caFileFilter());
    if (!chosen.isEmpty())
        ui->edtMailCaFile->setText(QDir::toNativeSeparators(chosen));
}

template <typename Work, typename Done>
void PreferencesScreen::inBackground(const QString& doing, Work work, Done done)
{
    // Finished tasks are pruned first, so the list holds only work that can still be dropped.
    m_tasks.removeIf([](const BackgroundTask& task) { return !task.isRunning(); });
    setBusy(+1, doing);
    m_tasks.append(BackgroundTask::run(this, std::move(work), [this, done](const auto& value) {
        // The busy count is lowered before done runs, so done's message box does not keep the bar
        // showing.
        setBusy(-1);
        HandlerGuard::run(this, [&] { done(value); });
    }));
}

void PreferencesScreen::setBusy(int change, const QString& doing)
{
    // The count never goes below zero; an empty doing keeps the last text shown.
    m_busy = qMax(0, m_busy + change);
    if (!doing.isEmpty())
        ui->lblBusy->setText(doing);
    ui->prgBusy->setVisible(m_busy > 0);
    ui->lblBusy->setVisible(m_busy > 0);
}

void PreferencesScreen::dropPendingWork()
{
    // Every task and the mail test are dropped, and the count is reset. setBusy(0) then hides the
    // bar, and both test buttons are made ready again.
    for (BackgroundTask& task : m_tasks)
        task.drop();
    m_tasks.clear();
    m_testMail.drop();
    m_busy = 0;
    setBusy(0);
    ui->btnTestMail->setEnabled(true);
    ui->btnTestConnection->setEnabled(true);
    m_testingMail = false;
}

void PreferencesScreen::testMail()
{
    // The screen's values are laid over the saved settings, so unsaved changes are tested.
    const MailSettings settings = shownValues().appliedTo(m_saver->saved()).mail;
    // From the practice address to itself: the one mailbox sure to be the practice's own.
    const OutgoingMail mail{settings.address, MailTexts::testSubject(), MailTexts::testBody()};
    // The button stays off until the report comes, so one test runs at a time.
    ui->btnTestMail->setEnabled(false);
    m_testingMail = true;
    setBusy(+1, MailTexts::testing());
    // Kept in m_testMail so dropPendingWork can drop it.
    m_testMail = m_mailSender.send(
        settings, mail, [this, to = settings.address](const MailSender::Report& report) {
            setBusy(-1);
            HandlerGuard::run(this, [&] {
                ui->btnTestMail->setEnabled(true);
                m_testingMail = false;
                MessageBoxes::plain(this, report.outcome
                                              ? MailTexts::testSent(to)
                                              : MailTexts::sendFailed(report.outcome.failure()));
            });
        });
}

void PreferencesScreen::testConnection()
{
    DatabaseSettings settings = shownValues().appliedTo(m_saver->saved()).database;
    settings.problem =
        Outcome::success(); // the values on the screen are tested, whatever the file holds
    ui->btnTestConnection->setEnabled(false);
    inBackground(
        SettingsTexts::connecting(),
        [settings](const BackgroundTask::Control&) { return ConnectionCheck::run(settings); },
        [this, readSeconds = settings.queryTimeoutSeconds](const Result<DatabaseName>& connected) {
            ui->btnTestConnection->setEnabled(true);
            if (connected) {
                MessageBoxes::plain(this, DatabaseTexts::connected(connected.value()));
                return;
            }
            const Outcome failure = connected.outcome();
            MessageBoxes::error(this, DatabaseTexts::databaseFailure(failure, readSeconds),
                                failure.details());
        });
}

QString PreferencesScreen::practiceFileInUse() const
{
    const DatabaseSettings& saved = m_saver->saved().database;
    // The practice file counts as in use only when the saved settings name no server.
    return saved.hasServer() ? QString() : saved.sqliteFile.trimmed();
}

void PreferencesScreen::save()
{
    const PreferenceValues values = shownValues();
    // A server typed in would quietly take the practice file's place from the next start.
    const QString practiceFile = practiceFileInUse();
    // Asks only when a file is in use and a server was typed; No is the default, and declining
    // returns without saving.
    if (!practiceFile.isEmpty() && !values.dbServer.isEmpty() &&
        !MessageBoxes::confirmNoByDefault(
            this, SettingsTexts::serverReplacesFile(QDir::toNativeSeparators(practiceFile),
                                                    values.dbServer)))
        return;
    // Cleared here and set in saved; it carries across the keep-in-file rounds.
    m_saveFailed = false;
    showSaving(true);
    m_saver->save(values, [this](const PreferencesSaver::Report& report) { saved(report); });
}

void PreferencesScreen::saved(const PreferencesSaver::Report& report)
{
    // Lowers the count raised by showSaving(true) or by the keep-in-file round below.
    setBusy(-1);
    HandlerGuard::run(this, [&] {
        // The file could not be written: the buttons come back and the screen stays open.
        if (!report.file) {
            showSaving(false);
            MessageBoxes::error(this, DatabaseTexts::told(report.file));
            return;
        }
        QList<Setting::Key> keepInFile;
        // A password that could not be stored: the user is asked about keeping it in the file if
        // that is possible. Otherwise an error is shown, and the failure keeps the screen open
        // after saving.
        for (const PreferencesSaver::PasswordProblem& notSaved : report.notSaved) {
            if (notSaved.canKeepInFile) {
                if (MessageBoxes::confirm(
                        this, SettingsTexts::keepInFileInstead(notSaved.key, notSaved.problem)))
                    keepInFile << notSaved.key;
            } else {
                MessageBoxes::error(
                    this, SettingsTexts::passwordNotSaved(notSaved.key, notSaved.problem));
                m_saveFailed = true;
            }
        }
        // Nothing more to keep in the file, so the save ends here. Otherwise a further round runs
        // and reports back into saved again.
        if (keepInFile.isEmpty()) {
            finishSave(m_saveFailed);
            return;
        }
        setBusy(+1, SettingsTexts::saving());
        m_saver->keepInFile(keepInFile,
                            [this](const PreferencesSaver::Report& kept) { saved(kept); });
    });
}

void PreferencesScreen::showSaving(bool saving)
{
    if (saving)
        setBusy(+1, SettingsTexts::saving());
    ui->btnSave->setEnabled(!saving);
    ui->btnCancel->setEnabled(!saving);
}

void PreferencesScreen::finishSave(bool stayOpen)
{
    // The new snapshot clears hasUnsavedChanges.
    m_saver->finish();
    showSaving(false);
    m_opened = shownValues();
    // The next e-mail goes out as the file now says, with the passwords now in use.
    m_mailSender.setSettings(m_saver->saved().mail);
    // After a password failure the screen stays open on what was entered.
    if (!stayOpen)
        cancel();
}

void PreferencesScreen::cancel()
{
    // Ignored while saving, so the save's report still has a screen to come back to.
    if (isSaving())
        return;
    dropPendingWork();
    emit closeRequested();
}

void PreferencesScreen::closeEvent(QCloseEvent* event)
{
    // A save under way finishes first: it is quick, and half of it may already be written.
    if (isSaving()) {
        // Ignoring the event keeps the window open until the save reports.
        event->ignore();
        return;
    }
    dropPendingWork();
    QWidget::closeEvent(event);
}
