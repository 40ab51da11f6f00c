#include "app/SelfCheck.h"

#include "FrontwiseVersion.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/StartupSequence.h"
#include "core/DataFiles.h"
#include "database/Connection.h"
#include "messageboxes/MessageBoxes.h"
#include "screens/DocumentationScreen.h"
#include "screens/MedicalAidDetailScreen.h"
#include "screens/StoreDirectoryScreen.h"
#include "settings/Settings.h"
#include "text/DiagnosticsTexts.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <cstdio>

namespace {

// How long the start-up may take before the check gives up on it.
constexpr int kStartupLimitMs = 60000;

// Runs the start-up sequence now and waits until it completes; false when it did not in time.
bool startUp(StartupSequence& startup)
{
    QEventLoop waiting;
    bool completed = false;
    QObject::connect(&startup, &StartupSequence::finished, &waiting, [&] {
        completed = true;
        waiting.quit();
    });
    QTimer::singleShot(kStartupLimitMs, &waiting, &QEventLoop::quit);
    startup.run();
    if (!completed)
        waiting.exec();
    return completed;
}

// Every reason the check failed; empty when it passed.
QStringList check(Program& program, QString& found)
{
    QStringList problems;
    const auto shownErrors = [] {
        QStringList texts;
        for (const MessageBoxes::Shown& shown : MessageBoxes::shown()) {
            if (shown.kind == MessageBoxes::Kind::Error)
                texts << shown.text;
        }
        MessageBoxes::clearShown();
        return texts;
    };

    // The start-up sequence the splash runs on its first tick, answered "yes" to the database.
    if (!startUp(program.startup()))
        problems << DiagnosticsTexts::startupIncomplete();
    problems << shownErrors();
    if (!program.featureGate().isOpen() || !program.practiceData().isDemo())
        problems << DiagnosticsTexts::demoNotOpened();
    MainWindow& mainWindow = program.mainWindow();
    if (!mainWindow.isVisible())
        problems << DiagnosticsTexts::mainWindowNotOpened();

    StoreDirectoryScreen* stores = mainWindow.storeDirectory();
    mainWindow.findChild<QAction*>(QStringLiteral("Lookup2"))->trigger();
    auto* groups = stores->findChild<QComboBox*>(QStringLiteral("cmbLookup"));
    auto* logo = stores->findChild<QLabel*>(QStringLiteral("imgStoreLogo"));
    // The first choice lists every group and shows no logo; each group after it has its own.
    const int firstGroup = 1;
    if (!groups || !logo || groups->count() <= firstGroup)
        return problems << DiagnosticsTexts::noBuyingGroups();
    int logos = 0;
    for (int i = firstGroup; i < groups->count(); ++i) {
        groups->setCurrentIndex(i);
        if (!logo->isHidden() && !logo->pixmap().isNull())
            ++logos;
        else
            problems << DiagnosticsTexts::noLogo(groups->itemText(i));
    }
    problems << shownErrors();

    found = DiagnosticsTexts::demoFound(Connection::demoDatabasePath(), logos,
                                        groups->count() - firstGroup, stores->imageryFolder());

    // The claims-switch picture on the medical aid detail: a JPEG, so it shows only where Qt's
    // JPEG plugin was installed with the program.
    const auto* claimsSwitch =
        mainWindow.medicalAidDetail()->findChild<QLabel*>(QStringLiteral("imgMediSwitch"));
    if (!claimsSwitch || claimsSwitch->pixmap().isNull())
        problems << DiagnosticsTexts::claimsSwitchMissing();
    else
        found += DiagnosticsTexts::claimsSwitchShown();

    // The user guide, as Help > Documentation shows it, with every picture it names.
    DocumentationScreen* documentation = mainWindow.documentation();
    mainWindow.findChild<QAction*>(QStringLiteral("Documentation1"))->trigger();
    problems << shownErrors();
    const QStringList pictures = documentation->pictures();
    const QStringList missing = documentation->missingPictures();
    if (pictures.isEmpty())
        problems << DiagnosticsTexts::guideWithoutPictures();
    for (const QString& picture : missing)
        problems << DiagnosticsTexts::guidePictureUnread(picture);
    found += DiagnosticsTexts::guideFound(DataFiles::locate(QStringLiteral("docs/user-guide.md")),
                                          pictures.size() - missing.size(), pictures.size());
    return problems;
}

} // namespace

int runSelfCheck()
{
    // The keychain is not asked: the check sends no mail and opens the demo database.
    AppSettings settings = AppSettings::fromFile(AppSettings::defaultFilePath());
    settings.database = DatabaseSettings(); // the demo database, whatever the settings name
    // Nobody is there to answer: every question is answered yes and every message recorded.
    MessageBoxes::setResponder([](const MessageBoxes::Shown& shown) {
        return shown.kind == MessageBoxes::Kind::Confirm ? MessageBoxes::Answer::Yes
                                                         : MessageBoxes::Answer::Ok;
    });
    QString found;
    QStringList problems;
    {
        Program program(settings);
        problems = check(program, found);
    }
    MessageBoxes::clearResponder();

    std::printf("%s\n", qPrintable(DiagnosticsTexts::selfCheckLine(
                            QStringLiteral(FRONTWISE_VERSION), problems.isEmpty(), found)));
    if (problems.isEmpty())
        return 0;
    std::fprintf(stderr, "%s\n", qPrintable(problems.join(QLatin1Char('\n'))));
    return 1;
}
