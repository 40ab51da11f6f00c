#include "app/SelfCheck.h"

#include "app/Forms.h"
#include "app/Init_u.h"
#include "database/Connection.h"
#include "dialogs/MessageBoxes.h"
#include "screens/Dashboard_u.h"
#include "screens/Stores_u.h"
#include "settings/Settings.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <cstdio>

namespace {

// Every reason the check failed; empty when it passed.
QStringList check(QString& found)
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
    Init->tTimer()->stop();
    Init->tTimerTimer();
    problems << shownErrors();
    if (!Init->bPellora || !Init->isDemoDatabase())
        problems << QStringLiteral("the demo practice database did not open");
    if (!frmDashboard->isVisible())
        problems << QStringLiteral("the main window did not open");

    frmStores->ShowScreen();
    auto* groups = frmStores->findChild<QComboBox*>(QStringLiteral("cmbLookup"));
    auto* logo = frmStores->findChild<QLabel*>(QStringLiteral("imgStoreLogo"));
    if (!groups || !logo || groups->count() == 0)
        return problems << QStringLiteral("the store directory has no buying groups to show");
    int logos = 0;
    for (int i = 0; i < groups->count(); ++i) {
        groups->setCurrentIndex(i);
        if (!logo->isHidden() && !logo->pixmap().isNull())
            ++logos;
        else
            problems << QStringLiteral("no logo for %1").arg(groups->itemText(i));
    }
    problems << shownErrors();

    found = QStringLiteral("demo database %1, main window shown, %2 of %3 logos from %4")
                .arg(QDir::toNativeSeparators(Connection::demoDatabasePath()))
                .arg(logos)
                .arg(groups->count())
                .arg(QDir::toNativeSeparators(frmStores->imageryFolder()));
    return problems;
}

} // namespace

int runSelfCheck()
{
    AppSettings settings = AppSettings::load().settings;
    settings.database = DatabaseSettings(); // the demo database, whatever the settings name
    // Nobody is there to answer: every question is answered yes and every message recorded.
    MessageBoxes::setResponder([](const MessageBoxes::Shown& shown) {
        return shown.kind == MessageBoxes::Kind::Confirm ? MessageBoxes::Answer::Yes
                                                         : MessageBoxes::Answer::Ok;
    });
    CreateForms(settings);
    QString found;
    const QStringList problems = check(found);
    DestroyForms();
    MessageBoxes::clearResponder();

    std::printf("Frontwise %s self-check %s: %s\n", FRONTWISE_VERSION,
                problems.isEmpty() ? "passed" : "failed", qPrintable(found));
    if (problems.isEmpty())
        return 0;
    std::fprintf(stderr, "%s\n", qPrintable(problems.join(QLatin1Char('\n'))));
    return 1;
}
