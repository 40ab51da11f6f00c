// Opens every screen on the demo practice database, offscreen, and saves a picture of the main
// window with that screen in front. The README's pictures are made with it:
//   scripts/screenshots.sh [folder]
#include "app/Forms.h"
#include "app/FrontwiseApplication.h"
#include "app/Init_u.h"
#include "dialogs/MessageBoxes.h"
#include "screens/Dashboard_u.h"
#include "screens/MedicalAidView_u.h"
#include "screens/MedicalAid_u.h"
#include "screens/MedicalCodes_u.h"
#include "screens/SendEmail_u.h"
#include "screens/Stores_u.h"
#include "settings/Settings.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <cstdio>

namespace {

QString g_folder;
int g_failures = 0;

void hideAllScreens()
{
    for (QMdiSubWindow* window : frmDashboard->mdiArea()->subWindowList())
        window->hide();
}

void save(QWidget* widget, const QString& name)
{
    QApplication::processEvents();
    const QString path = QDir(g_folder).filePath(name);
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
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

void trigger(const char* action)
{
    if (QAction* a = frmDashboard->findChild<QAction*>(QLatin1String(action)))
        a->trigger();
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
    // Default settings: always the demo database, whatever the user's settings file says.
    CreateForms(AppSettings());
    save(Init, QStringLiteral("splash.png"));
    Init->tTimerTimer();
    frmDashboard->showNormal();
    frmDashboard->resize(1100, 720);

    trigger("MedicalAidLookup1");
    if (auto* list = child<QListWidget>(frmMedicalAid, "lbMedicalAid"))
        list->setCurrentRow(2);
    save(frmDashboard, QStringLiteral("medical-aids.png"));

    if (auto* view = child<QPushButton>(frmMedicalAid, "btnView"))
        view->click();
    hideAllScreens();
    frmDashboard->HostScreen(frmMedicalAidView);
    if (auto* tabs = child<QTabWidget>(frmMedicalAidView, "PageControl1"))
        tabs->setCurrentIndex(1);
    save(frmDashboard, QStringLiteral("medical-aid-detail.png"));

    hideAllScreens();
    trigger("MedicalAidLookup2");
    if (auto* tree = child<QAbstractItemView>(frmMedicalCodes, "tvCodes")) {
        const QModelIndex index = tree->model()->index(4, 0);
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }
    save(frmDashboard, QStringLiteral("medical-codes.png"));

    hideAllScreens();
    trigger("Lookup2");
    if (auto* groups = child<QComboBox>(frmStores, "cmbLookup"))
        groups->setCurrentIndex(0);
    if (auto* stores = child<QListWidget>(frmStores, "lbStores"))
        stores->setCurrentRow(1);
    save(frmDashboard, QStringLiteral("stores.png"));

    hideAllScreens();
    trigger("Email2");
    if (auto* to = child<QLineEdit>(frmSendEmail, "edtTo"))
        to->setText(QStringLiteral("Ann Smith <ann@example.co.za>"));
    if (auto* subject = child<QLineEdit>(frmSendEmail, "edtSubject"))
        subject->setText(QStringLiteral("Your new spectacles are ready"));
    if (auto* body = child<QTextEdit>(frmSendEmail, "redText"))
        body->setPlainText(
            QStringLiteral("Dear Ann,\n\nYour spectacles are ready for collection."));
    save(frmDashboard, QStringLiteral("send-email.png"));

    DestroyForms();
    return g_failures == 0 ? 0 : 1;
}
