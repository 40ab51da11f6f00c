#include "app/MainWindow.h"

#include "app/Diagnostics.h"
#include "app/FeatureGate.h"
#include "database/PracticeData.h"
#include "messageboxes/HandlerGuard.h"
#include "messageboxes/MessageBoxes.h"
#include "practice/MedicalAids.h"
#include "screens/ComposeEmailScreen.h"
#include "screens/DocumentationScreen.h"
#include "screens/FocusFrame.h"
#include "screens/IcdCodeScreen.h"
#include "screens/MedicalAidDetailScreen.h"
#include "screens/MedicalAidListScreen.h"
#include "screens/PreferencesScreen.h"
#include "screens/StoreDirectoryScreen.h"
#include "settings/Settings.h"
#include "text/DatabaseTexts.h"
#include "text/MainWindowTexts.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>

using HandlerGuard::guard;

namespace {

// The look-up lists have a title bar with only the system menu and a close button.
constexpr Qt::WindowFlags kListFlags =
    Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// A screen made with the main window as parent waits hidden until it is first hosted.
template <typename Screen, typename... Args> Screen* makeScreen(QWidget* owner, Args&&... args)
{
    auto* screen = new Screen(std::forward<Args>(args)..., owner);
    screen->hide();
    return screen;
}

} // namespace

// A line of the status strip, hidden until it has something to say. One line each, so the strip
// stays one line high: a longer line is cut at the edge and read whole in its tooltip.
QLabel* MainWindow::addStatusLine(const QString& objectName, const QString& styleSheet)
{
    auto* line = new QLabel(this);
    line->setObjectName(objectName);
    line->setStyleSheet(styleSheet);
    line->setWordWrap(false);
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    line->setMinimumWidth(0);
    line->hide();
    statusBar()->addWidget(line, 1);
    return line;
}

MainWindow::MainWindow(const PracticeData& practiceData, MailSender& mailSender,
                       CodeMemory& codeMemory, const FeatureGate& featureGate,
                       const AppSettings& settings, const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()), m_practiceData(practiceData),
      m_featureGate(featureGate), m_settingsPath(settingsPath)
{
    // The menu stays in the window, where Exit is expected, and is never handed to a desktop's
    // global menu: asking the session bus for one blocks until the bus answers, which without
    // a working bus kept the splash from appearing for seconds.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    ui->setupUi(this);
    setStyleSheet(FocusFrame::styleSheet());

    const QString notice =
        QStringLiteral("QLabel { background: #fff3c4; color: #5c4400; font-weight: bold; "
                       "padding: 2px 8px; }");
    const QString problem =
        QStringLiteral("QLabel { background: #fde2e1; color: #6b1410; padding: 2px 8px; }");
    m_demoNotice = addStatusLine(QStringLiteral("lblDemoDatabase"), notice);
    m_demoNotice->setText(MainWindowTexts::demoNotice());
    m_databaseProblem = addStatusLine(QStringLiteral("lblDatabaseProblem"), problem);
    m_keychainProblem = addStatusLine(QStringLiteral("lblKeychainProblem"), problem);
    m_copyNotSaved = addStatusLine(QStringLiteral("lblCopyNotSaved"), problem);

    m_medicalAidList = makeScreen<MedicalAidListScreen>(this, practiceData);
    m_medicalAidDetail = makeScreen<MedicalAidDetailScreen>(this);
    m_icdCodes = makeScreen<IcdCodeScreen>(this, practiceData, codeMemory);
    m_storeDirectory = makeScreen<StoreDirectoryScreen>(this, practiceData);
    m_composeEmail = makeScreen<ComposeEmailScreen>(this, mailSender);
    m_preferences = makeScreen<PreferencesScreen>(this, mailSender, settings, settingsPath);
    m_documentation = makeScreen<DocumentationScreen>(this);

    for (const MenuEntry& entry : menuEntries()) {
        auto* action = findChild<QAction*>(QLatin1String(entry.objectName));
        Q_ASSERT(action);
        connect(action, &QAction::triggered, this, guard(this, entry.open));
    }

    connect(m_medicalAidList, &MedicalAidListScreen::aidChosen, this,
            [this](qsizetype row) { HandlerGuard::run(this, [&] { viewMedicalAid(row); }); });
    hideOnClose(m_medicalAidList);
    hideOnClose(m_medicalAidDetail);
    hideOnClose(m_icdCodes);
    hideOnClose(m_storeDirectory);
    hideOnClose(m_preferences);
    hideOnClose(m_documentation);
}

MainWindow::~MainWindow() = default;

// The menu entries by their object names, which are fixed (tests and automation use them), and
// what each opens. The names do not always say it: MedicalAidLookup2 is the ICD-10 code
// browser, Lookup2 the store directory. Entries not listed open nothing (their menus' titles).
const QList<MainWindow::MenuEntry>& MainWindow::menuEntries()
{
    static const QList<MenuEntry> entries = {
        {"Exit1", &MainWindow::quitProgram},
        {"MedicalAidLookup1", &MainWindow::openMedicalAids},
        {"MedicalAidLookup2", &MainWindow::openIcdCodes},
        {"Lookup2", &MainWindow::openStores},
        // Stock, suppliers and queries are not built: the gate still says when the practice
        // database is off.
        {"Stock2", &MainWindow::openStock},
        {"ListofSuppliers1", &MainWindow::openSuppliers},
        {"Query1", &MainWindow::openQuery},
        {"Email2", &MainWindow::openComposeEmail},
        {"EmailPreferences1", &MainWindow::openEmailPreferences},
        {"Documentation1", &MainWindow::openDocumentation},
        {"AboutFrontwise1", &MainWindow::showAbout},
        {"CopyDiagnostics1", &MainWindow::copyDiagnostics},
    };
    return entries;
}

template <typename Screen> void MainWindow::hideOnClose(Screen* screen)
{
    connect(screen, &Screen::closeRequested, this, [this, screen] { hideScreen(screen); });
}

QMdiArea* MainWindow::mdiArea() const
{
    return ui->mdiArea;
}

void MainWindow::showForSession()
{
    const bool demo = m_featureGate.isOpen() && m_practiceData.isDemo();
    setWindowTitle(demo ? MainWindowTexts::demoTitle() : MainWindowTexts::title());
    // The title alone goes unread: made-up aids must never pass for the practice's own.
    m_demoNotice->setVisible(demo);
    // Until the next start, the desk can see why the look-ups are off and what would mend it.
    const Outcome& failure = m_featureGate.loadFailure();
    if (!failure) {
        m_databaseProblem->setText(m_practiceData.isCopy()
                                       ? DatabaseTexts::copyInUse(m_practiceData.readAt())
                                       : DatabaseTexts::databaseNotOpened(failure));
    }
    m_databaseProblem->setToolTip(m_databaseProblem->text());
    m_databaseProblem->setVisible(!failure);
    if (m_featureGate.isOpen() && m_practiceData.isCopy()) {
        setWindowTitle(MainWindowTexts::copyTitle());
        markCopyInTitles();
        m_preferences->setCopyInUse(true);
    }
    // Where no window manager maximises it, the window still takes the whole screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void MainWindow::showKeychainProblem(const QString& text)
{
    m_keychainProblem->setText(text);
    m_keychainProblem->setToolTip(text);
    m_keychainProblem->show();
}

void MainWindow::showCopyNotSaved(const QString& text, const QString& details)
{
    m_copyNotSaved->setText(text);
    // The system's own words are for whoever looks after the computer.
    m_copyNotSaved->setToolTip(MainWindowTexts::withDetails(text, details));
    m_copyNotSaved->show();
}

void MainWindow::markCopyInTitles()
{
    const QList<QWidget*> lookUps = {m_medicalAidList, m_medicalAidDetail, m_icdCodes,
                                     m_storeDirectory};
    for (QWidget* screen : lookUps) {
        if (screen->windowTitle().endsWith(MainWindowTexts::copyMark()))
            continue;
        const QString title = screen->windowTitle() + MainWindowTexts::copyMark();
        screen->setWindowTitle(title);
        if (QMdiSubWindow* window = hostOf(screen))
            window->setWindowTitle(title);
    }
}

QMdiSubWindow* MainWindow::hostOf(const QWidget* screen) const
{
    const auto windows = ui->mdiArea->subWindowList();
    for (QMdiSubWindow* window : windows) {
        if (window->widget() == screen)
            return window;
    }
    return nullptr;
}

QMdiSubWindow* MainWindow::hostScreen(QWidget* screen, Qt::WindowFlags flags)
{
    QMdiSubWindow* window = hostOf(screen);
    if (!window) {
        // The size the screen was drawn for; its layout takes it in more or less room.
        const QSize drawn = screen->size();
        window = ui->mdiArea->addSubWindow(screen, flags);
        // Screens are made once and reused: closing one only hides it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setWindowTitle(screen->windowTitle());
        // Made hidden, the screen is shown before its window is sized around it.
        screen->show();
        // The frame goes around that size, never into it. Where the main window has less room
        // (a small display, large scaling) the screen is made to fit, so that none of its
        // buttons is out of reach, as far as its layout lets it shrink.
        const QRect area = ui->mdiArea->viewport()->rect();
        window->resize(drawn.grownBy(window->contentsMargins())
                           .boundedTo(area.size())
                           .expandedTo(window->minimumSizeHint()));
        window->move(qMax(0, (area.width() - window->width()) / 2),
                     qMax(0, (area.height() - window->height()) / 2));
        window->installEventFilter(this);
    }
    screen->show();
    window->show();
    window->raise();
    ui->mdiArea->setActiveSubWindow(window);
    return window;
}

void MainWindow::hideScreen(QWidget* screen)
{
    if (QMdiSubWindow* window = hostOf(screen))
        window->hide();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Esc that nothing inside a screen took (a find box empties first, an open list closes)
    // closes the screen.
    if (event->type() == QEvent::KeyPress && qobject_cast<QMdiSubWindow*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            HandlerGuard::run(this, [&] { closeOnEscape(static_cast<QMdiSubWindow*>(watched)); });
            return true;
        }
    }
    // Once the hiding is over, whichever way the screen was closed (its Close button, the
    // title bar, Ctrl+F4): the area activates the next window on its own, or none.
    if (event->type() == QEvent::Hide && !m_refocusQueued &&
        qobject_cast<QMdiSubWindow*>(watched)) {
        m_refocusQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_refocusQueued = false;
                focusScreenBeneath();
            },
            Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeOnEscape(QMdiSubWindow* window)
{
    // Where closing would put work aside, the desk is asked first; No leaves it as it was.
    const QWidget* screen = window->widget();
    if (screen == m_composeEmail && m_composeEmail->hasUnsentLetter() &&
        !MessageBoxes::confirmNoByDefault(this, MainWindowTexts::putLetterAside()))
        return;
    if (screen == m_preferences && m_preferences->hasUnsavedChanges() &&
        !MessageBoxes::confirmNoByDefault(this, MainWindowTexts::dropPreferenceChanges()))
        return;
    window->close();
}

void MainWindow::focusScreenBeneath()
{
    // A screen still holding the focus (the one shown meanwhile) keeps it.
    const QWidget* focus = QApplication::focusWidget();
    const auto windows = ui->mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (const QMdiSubWindow* window : windows) {
        if (window->isVisible() && focus && window->isAncestorOf(focus))
            return;
    }
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QMdiSubWindow* window = *it;
        if (!window->isVisible())
            continue;
        ui->mdiArea->setActiveSubWindow(window);
        QWidget* last = window->widget()->focusWidget();
        if (last && last->isVisible() && last->isEnabled())
            last->setFocus(Qt::OtherFocusReason);
        else
            window->widget()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // No screen is left: the keyboard stays with the main window, where Alt reaches the menu.
    setFocus(Qt::OtherFocusReason);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!mayQuit()) {
        event->ignore();
        return;
    }
    event->accept();
    QApplication::quit();
}

void MainWindow::quitProgram()
{
    if (mayQuit())
        QApplication::quit();
}

bool MainWindow::mayQuit()
{
    // Quitting closes the main window once more: the desk has already been asked.
    if (m_quitAgreed)
        return true;
    const bool letter = m_composeEmail->hasUnsentLetter();
    const bool sending = m_composeEmail->isSending();
    const bool testing = m_preferences->isTestingMail();
    // A save waits on the keychain, which may be behind an unlock prompt for seconds.
    const bool saving = m_preferences->isSaving();
    m_quitAgreed = (!letter && !sending && !testing && !saving) ||
                   MessageBoxes::confirmNoByDefault(
                       this, MainWindowTexts::quitWithWorkOpen(letter, sending, testing, saving));
    if (m_quitAgreed)
        return true;
    QWidget* screen = letter || sending ? static_cast<QWidget*>(m_composeEmail) : m_preferences;
    hostScreen(screen);
    // Back in the box the desk was typing in there, not nowhere.
    if (QWidget* last = screen->focusWidget(); last && last->isVisible())
        last->setFocus(Qt::OtherFocusReason);
    else
        screen->nextInFocusChain()->setFocus(Qt::OtherFocusReason);
    return false;
}

void MainWindow::checkFeatureGate(const QString& feature)
{
    if (!m_featureGate.check(this))
        return;
    // The copy holds the look-up tables only: nothing else can come from it.
    if (m_practiceData.isCopy())
        MessageBoxes::plain(this, DatabaseTexts::notInCopy(feature));
}

void MainWindow::openStock()
{
    checkFeatureGate(MainWindowTexts::stockLookup());
}

void MainWindow::openSuppliers()
{
    checkFeatureGate(MainWindowTexts::listOfSuppliers());
}

void MainWindow::openQuery()
{
    checkFeatureGate(MainWindowTexts::query());
}

void MainWindow::openMedicalAids()
{
    if (!m_featureGate.check(this))
        return;
    // A failure while listing leaves the screen unshown.
    m_medicalAidList->listAids();
    hostScreen(m_medicalAidList, kListFlags);
}

void MainWindow::viewMedicalAid(qsizetype row)
{
    // A failure leaves the detail screen as it was, unshown.
    m_medicalAidDetail->showAid(valueOrThrow(m_medicalAidList->aids().details(row)));
    // The tab is left as the user last had it.
    hostScreen(m_medicalAidDetail);
}

void MainWindow::openIcdCodes()
{
    if (!m_featureGate.check(this))
        return;
    m_icdCodes->listCodes();
    hostScreen(m_icdCodes, kListFlags);
}

void MainWindow::openStores()
{
    if (!m_featureGate.check(this))
        return;
    m_storeDirectory->reset();
    hostScreen(m_storeDirectory);
}

void MainWindow::openComposeEmail()
{
    // A letter on its way, or typed and not sent, is not emptied without asking: No (and a
    // letter on its way) brings it up as it stands.
    const bool keepLetter =
        m_composeEmail->isSending() ||
        (m_composeEmail->hasUnsentLetter() &&
         !MessageBoxes::confirmNoByDefault(this, MainWindowTexts::newLetterOverUnsent()));
    if (!keepLetter)
        m_composeEmail->compose(QString(), QString(), QString());
    // This screen stands in the top-left corner of the main window rather than in the centre,
    // and only the first time: afterwards it stays where the user put it.
    const bool firstShowing = hostOf(m_composeEmail) == nullptr;
    QMdiSubWindow* window = hostScreen(m_composeEmail);
    if (firstShowing)
        window->move(0, 0);
}

void MainWindow::openEmailPreferences()
{
    m_preferences->edit(PreferencesScreen::Page::Email);
    hostScreen(m_preferences);
}

void MainWindow::openDocumentation()
{
    m_documentation->showGuide();
    hostScreen(m_documentation);
}

void MainWindow::showAbout()
{
    const QString about = MainWindowTexts::about(
        m_practiceData.isLoaded() ? DatabaseTexts::named(m_practiceData.which()) : QString(),
        m_settingsPath);
    const QString logFolder = m_diagnostics ? m_diagnostics->logFolder() : QString();
    if (logFolder.isEmpty()) {
        MessageBoxes::plain(this, about);
        return;
    }
    if (MessageBoxes::plainWithChoice(this, about + u'\n' + MainWindowTexts::logFolder(logFolder),
                                      MainWindowTexts::openLogFolder())) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(logFolder)))
            MessageBoxes::error(this, MainWindowTexts::logFolderNotOpened(logFolder));
    }
}

void MainWindow::copyDiagnostics()
{
    if (!m_diagnostics) {
        MessageBoxes::error(this, MainWindowTexts::noDiagnostics());
        return;
    }
    QGuiApplication::clipboard()->setText(m_diagnostics->text());
    MessageBoxes::plain(this, MainWindowTexts::diagnosticsCopied());
}
