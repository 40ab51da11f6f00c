#include "screens/Stores_u.h"

#include "app/Forms.h"
#include "app/Init_u.h"
#include "core/DataFiles.h"
#include "dialogs/HandlerGuard.h"
#include "practice/StoreDirectory.h"
#include "screens/Dashboard_u.h"
#include "screens/ScreenParts.h"
#include "ui_Stores_u.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextDocument>

using HandlerGuard::guard;

TfrmStores::TfrmStores(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmStores>()),
      m_imageryFolder(DataFiles::locate(QStringLiteral("Imagery")))
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenParts::headingFont());

    const QFont details = ScreenParts::font(12);
    ui->redStore->setFont(details);
    // One tab stop past the longest label, so the values start in one column.
    ui->redStore->setTabStopDistance(
        QFontMetricsF(details).horizontalAdvance(QStringLiteral("Buying Group: ")) + 12);

    ui->lbStores->setItemDelegate(new ScreenParts::FixedRowHeightDelegate(16, ui->lbStores));
    ui->imgStoreLogo->installEventFilter(this);
    hideLogo();

    connect(ui->cmbLookup, &QComboBox::currentIndexChanged, this,
            guard(this, &TfrmStores::OnChange));
    // The selection, not the current item: it has moved by the time this runs, whether by
    // mouse, arrow keys or typing, and focus alone (which sets a current item) shows nothing.
    connect(ui->lbStores, &QListWidget::itemSelectionChanged, this,
            guard(this, &TfrmStores::OnStoreClick));
    connect(ui->btnClose, &QPushButton::clicked, this, guard(this, &TfrmStores::btnCloseClick));
}

TfrmStores::~TfrmStores() = default;

bool TfrmStores::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->imgStoreLogo && event->type() == QEvent::Resize)
        fitLogo();
    return QWidget::eventFilter(watched, event);
}

void TfrmStores::ShowScreen()
{
    {
        // Back to no group chosen without filling anything.
        const QSignalBlocker blocker(ui->cmbLookup);
        ui->cmbLookup->setCurrentIndex(-1);
    }
    hideLogo();
    ui->redStore->clear();
    ui->lbStores->clear();

    frmDashboard->HostScreen(this);
}

void TfrmStores::OnChange()
{
    ui->redStore->clear();
    ui->lbStores->clear();
    switch (ui->cmbLookup->currentIndex()) {
    case 0:
        GlasswellStores();
        break;
    case 1:
        OptivaneStores();
        break;
    case 2:
        LenstroveStores();
        break;
    default:
        break;
    }
}

void TfrmStores::GlasswellStores()
{
    fillGroup(QStringLiteral("GW"), QStringLiteral("Logo_Glasswell.png"));
}

void TfrmStores::OptivaneStores()
{
    fillGroup(QStringLiteral("OV"), QStringLiteral("Logo_Optivane.png"));
}

void TfrmStores::LenstroveStores()
{
    fillGroup(QStringLiteral("LT"), QStringLiteral("Logo_Lenstrove.png"));
    ScreenParts::addParagraph(ui->redStore->document(),
                              StoreDirectory::buyingGroups().at(2).notice);
}

void TfrmStores::fillGroup(const QString& sBuyingGroup, const QString& sLogoFile)
{
    showLogo(sLogoFile);

    const QStringList names =
        valueOrThrow(StoreDirectory(Init->practiceData()).storeNames(sBuyingGroup));
    ui->lbStores->addItems(names);
}

void TfrmStores::OnStoreClick()
{
    const QList<QListWidgetItem*> selected = ui->lbStores->selectedItems();
    if (selected.isEmpty())
        return;
    const QString sStore = selected.constFirst()->text();

    // Cleared before anything can fail, so no other store's details stay beside an error.
    ui->redStore->clear();
    ScreenParts::addParagraphs(
        ui->redStore->document(),
        valueOrThrow(StoreDirectory(Init->practiceData()).storeDetails(sStore)));
}

void TfrmStores::btnCloseClick()
{
    frmDashboard->HideScreen(this);
}

void TfrmStores::showLogo(const QString& sLogoFile)
{
    // A logo that cannot be read is left out; the group's stores matter more than its picture.
    QImageReader reader(QDir(m_imageryFolder).filePath(sLogoFile));
    const QImage image = reader.read();
    if (image.isNull()) {
        hideLogo();
        return;
    }
    m_logo = QPixmap::fromImage(image);
    ui->imgStoreLogo->show();
    // Lay the tab out now, so the logo is fitted to its real area straight away.
    ui->tbsStoreDetails->layout()->activate();
    fitLogo();
}

void TfrmStores::hideLogo()
{
    ui->imgStoreLogo->hide();
    ui->imgStoreLogo->clear();
    m_logo = QPixmap();
}

void TfrmStores::fitLogo()
{
    QLabel* label = ui->imgStoreLogo;
    if (m_logo.isNull()) {
        label->clear();
        return;
    }
    // Centred; a larger picture is shrunk to the area keeping its proportions, a smaller one
    // keeps its own size. Shrunk at the screen's density so it stays sharp.
    const QSize area = label->contentsRect().size();
    if (m_logo.width() <= area.width() && m_logo.height() <= area.height()) {
        label->setPixmap(m_logo);
        return;
    }
    const qreal ratio = label->devicePixelRatioF();
    QPixmap fitted = m_logo.scaled(area * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    label->setPixmap(fitted);
}
