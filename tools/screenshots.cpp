// Opens every screen on the demo practice database, offscreen, and saves a picture of each,
// cropped to the screen's own window inside the main window. The README's and the user guide's
// pictures are made with it:
//   scripts/screenshots.sh
#include "app/FrontwiseApplication.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/StartupSequence.h"
#include "app/StartupSplash.h"
#include "messageboxes/MessageBoxes.h"
#include "screens/ComposeEmailScreen.h"
#include "screens/DocumentationScreen.h"
#include "screens/IcdCodeScreen.h"
#include "screens/MedicalAidDetailScreen.h"
#include "screens/MedicalAidListScreen.h"
#include "screens/PreferencesScreen.h"
#include "screens/StoreDirectoryScreen.h"
#include "settings/Settings.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdio>

namespace {

QString g_folder;
int g_failures = 0;

void hideAllScreens(const MainWindow& mainWindow)
{
    for (QMdiSubWindow* window : mainWindow.mdiArea()->subWindowList())
        window->hide();
}

void save(QWidget* widget, const QString& name)
{
    QApplication::processEvents();
    const QString path = QDir(g_folder).filePath(name);
    const QImage picture = widget->grab().toImage();
    // A picture that shows the same as before is left as it is, so only the screens that
    // changed get new files.
    const QImage before(path);
    if (!before.isNull() && before.convertToFormat(picture.format()) == picture) {
        std::printf("%s (unchanged)\n", qPrintable(path));
        return;
    }
    if (!picture.save(path)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

// The screen in its child window, title bar and frame included, without the empty main window
// around it.
void saveScreen(const MainWindow& mainWindow, QWidget* screen, const QString& name)
{
    QApplication::processEvents();
    if (QMdiSubWindow* window = mainWindow.hostOf(screen)) {
        save(window, name);
        return;
    }
    std::fprintf(stderr, "%s is not shown\n", qPrintable(screen->objectName()));
    ++g_failures;
}

template <typename T> T* child(QWidget* form, const char* name)
{
    T* found = form->findChild<T*>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "no %s on %s\n", name, qPrintable(form->objectName()));
        ++g_failures;
    }
    return found;
}

void trigger(const MainWindow& mainWindow, const char* action)
{
    if (QAction* a = mainWindow.findChild<QAction*>(QLatin1String(action)))
        a->trigger();
}

// Runs the start-up sequence now and waits until the main window is up.
void startUp(StartupSequence& startup)
{
    QEventLoop waiting;
    QObject::connect(&startup, &StartupSequence::finished, &waiting, &QEventLoop::quit,
                     Qt::QueuedConnection);
    startup.run();
    waiting.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FrontwiseApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    QDir().mkpath(g_folder);

    MessageBoxes::setResponder([](const MessageBoxes::Shown& box) {
        return box.kind == MessageBoxes::Kind::Confirm ? MessageBoxes::Answer::Yes
                                                       : MessageBoxes::Answer::Ok;
    });
    // Default settings: always the demo database, whatever the user's settings file says;
    // Preferences reads an empty settings file of its own.
    const QTemporaryDir home;
    Program program{AppSettings(), home.filePath(QStringLiteral("Frontwise.ini"))};
    MainWindow& mainWindow = program.mainWindow();
    save(&program.splash(), QStringLiteral("splash.png"));
    startUp(program.startup());
    mainWindow.showNormal();
    mainWindow.resize(1100, 720);

    trigger(mainWindow, "MedicalAidLookup1");
    if (auto* list = child<QAbstractItemView>(mainWindow.medicalAidList(), "lbMedicalAid"))
        list->setCurrentIndex(list->model()->index(2, 0));
    saveScreen(mainWindow, mainWindow.medicalAidList(), QStringLiteral("medical-aids.png"));

    if (auto* view = child<QPushButton>(mainWindow.medicalAidList(), "btnView"))
        view->click();
    if (QMdiSubWindow* list = mainWindow.hostOf(mainWindow.medicalAidList()))
        list->hide();
    if (auto* tabs = child<QTabWidget>(mainWindow.medicalAidDetail(), "PageControl1"))
        tabs->setCurrentIndex(1);
    saveScreen(mainWindow, mainWindow.medicalAidDetail(), QStringLiteral("medical-aid-detail.png"));

    hideAllScreens(mainWindow);
    trigger(mainWindow, "MedicalAidLookup2");
    if (auto* tree = child<QAbstractItemView>(mainWindow.icdCodes(), "tvCodes")) {
        const QModelIndex index = tree->model()->index(4, 0);
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }
    saveScreen(mainWindow, mainWindow.icdCodes(), QStringLiteral("medical-codes.png"));

    hideAllScreens(mainWindow);
    trigger(mainWindow, "Lookup2");
    if (auto* groups = child<QComboBox>(mainWindow.storeDirectory(), "cmbLookup"))
        groups->setCurrentIndex(0);
    if (auto* stores = child<QAbstractItemView>(mainWindow.storeDirectory(), "lbStores"))
        stores->setCurrentIndex(stores->model()->index(1, 0));
    saveScreen(mainWindow, mainWindow.storeDirectory(), QStringLiteral("stores.png"));

    hideAllScreens(mainWindow);
    trigger(mainWindow, "Email2");
    ComposeEmailScreen* compose = mainWindow.composeEmail();
    if (auto* to = child<QLineEdit>(compose, "edtTo"))
        to->setText(QStringLiteral("Ann Smith <ann@example.co.za>"));
    if (auto* subject = child<QLineEdit>(compose, "edtSubject"))
        subject->setText(QStringLiteral("Your new spectacles are ready"));
    if (auto* body = child<QTextEdit>(compose, "redText"))
        body->setPlainText(
            QStringLiteral("Dear Ann,\n\nYour spectacles are ready for collection."));
    saveScreen(mainWindow, compose, QStringLiteral("send-email.png"));

    hideAllScreens(mainWindow);
    trigger(mainWindow, "EmailPreferences1");
    PreferencesScreen* preferences = mainWindow.preferences();
    if (auto* server = child<QLineEdit>(preferences, "edtMailServer"))
        server->setText(QStringLiteral("smtp.example.co.za"));
    if (auto* port = child<QSpinBox>(preferences, "spnMailPort"))
        port->setValue(587);
    if (auto* address = child<QLineEdit>(preferences, "edtMailAddress"))
        address->setText(QStringLiteral("reception@example.co.za"));
    // Any text will do: the box shows only dots.
    if (auto* password = child<QLineEdit>(preferences, "edtMailPassword"))
        password->setText(QString(12, QLatin1Char('x')));
    if (auto* security = child<QComboBox>(preferences, "cmbMailSecurity"))
        security->setCurrentIndex(0);
    saveScreen(mainWindow, preferences, QStringLiteral("preferences.png"));

    hideAllScreens(mainWindow);
    trigger(mainWindow, "Documentation1");
    // Laid out to its end (it is done a part at a time otherwise), so the scroll bar is the
    // same every time, and its pictures fitted to its width.
    if (auto* guide = child<QTextBrowser>(mainWindow.documentation(), "txtGuide")) {
        for (int round = 0; round < 2; ++round) {
            QApplication::processEvents();
            guide->document()->documentLayout()->blockBoundingRect(guide->document()->lastBlock());
        }
    }
    saveScreen(mainWindow, mainWindow.documentation(), QStringLiteral("documentation.png"));

    return g_failures == 0 ? 0 : 1;
}
