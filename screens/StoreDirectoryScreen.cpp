#include "screens/StoreDirectoryScreen.h"

#include "core/DataFiles.h"
#include "messages/HandlerGuard.h"
#include "practice/StoreDirectory.h"
#include "screens/FindBox.h"
#include "screens/ListDelegates.h"
#include "screens/LogoPanel.h"
#include "screens/ScreenFonts.h"
#include "screens/TextBoxes.h"
#include "ui_StoreDirectoryScreen.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextDocument>

using HandlerGuard::guard;

StoreDirectoryScreen::StoreDirectoryScreen(const PracticeData& practiceData, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::StoreDirectoryScreen>()),
      m_practiceData(practiceData), m_imageryFolder(DataFiles::locate(QStringLiteral("Imagery")))
{
    ui->setupUi(this);

    ui->lblHeading->setFont(ScreenFonts::heading());

    // One tab stop past the longest label, so the values start in one column.
    ui->redStore->setTabStopDistance(
        QFontMetricsF(ui->redStore->font()).horizontalAdvance(QStringLiteral("Buying Group: ")) +
        12);

    ui->lbStores->setItemDelegate(new FixedRowHeightDelegate(16, ui->lbStores));
    ui->imgStoreLogo->installEventFilter(this);
    hideLogo();

    connect(ui->cmbLookup, &QComboBox::currentIndexChanged, this,
            guard(this, &StoreDirectoryScreen::showGroup));
    new FindBox(ui->edtFindStore, ui->lbStores);
    connect(ui->edtFindStore, &QLineEdit::textChanged, this,
            guard(this, &StoreDirectoryScreen::narrow));
    // The selection, not the current item: it has moved by the time this runs, whether by
    // mouse, arrow keys or typing, and focus alone (which sets a current item) shows nothing.
    connect(ui->lbStores, &QListWidget::itemSelectionChanged, this,
            guard(this, &StoreDirectoryScreen::showStore));
    connect(ui->btnClose, &QPushButton::clicked, this, &StoreDirectoryScreen::closeRequested);
}

StoreDirectoryScreen::~StoreDirectoryScreen() = default;

bool StoreDirectoryScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->imgStoreLogo &&
        (event->type() == QEvent::Resize || event->type() == QEvent::PaletteChange))
        fitLogo();
    return QWidget::eventFilter(watched, event);
}

void StoreDirectoryScreen::reset()
{
    {
        // Back to no group chosen without filling anything.
        const QSignalBlocker blocker(ui->cmbLookup);
        ui->cmbLookup->setCurrentIndex(-1);
    }
    hideLogo();
    ui->redStore->clear();
    ui->lbStores->clear();
    m_names.clear();
    m_search.reset();
    {
        const QSignalBlocker blocker(ui->edtFindStore);
        ui->edtFindStore->clear();
    }
    ui->edtFindStore->setEnabled(true);
    ui->edtFindStore->setToolTip(QString());
    ui->edtFindStore->setFocus();
}

void StoreDirectoryScreen::showGroup()
{
    ui->redStore->clear();
    ui->lbStores->clear();
    m_names.clear();
    m_search.reset();
    // The choices are the buying groups, in the same order.
    const QList<BuyingGroup>& groups = StoreDirectory::buyingGroups();
    const int chosen = ui->cmbLookup->currentIndex();
    if (chosen < 0 || chosen >= groups.size())
        return;
    const BuyingGroup& group = groups.at(chosen);

    showLogo(group.logoFile);
    Result<StoreSearch> search = StoreSearch::build(m_practiceData, group.code);
    if (search) {
        m_search = std::move(search).value();
        m_names = m_search->names();
        ui->edtFindStore->setEnabled(true);
        ui->edtFindStore->setToolTip(QString());
    } else {
        // The names alone still make the list; only finding in it is not possible.
        m_names = valueOrThrow(StoreDirectory(m_practiceData).storeNames(group.code));
        ui->edtFindStore->setEnabled(false);
        ui->edtFindStore->setToolTip(search.message());
    }
    // What is typed stays when another group is chosen, and narrows that group's list.
    narrow();
    if (!group.notice.isEmpty())
        TextBoxes::addParagraph(ui->redStore->document(), group.notice);
}

void StoreDirectoryScreen::narrow()
{
    QStringList shown;
    if (m_search) {
        const QList<qsizetype> rows = m_search->find(ui->edtFindStore->text());
        shown.reserve(rows.size());
        for (const qsizetype row : rows)
            shown << m_names.at(row);
    } else {
        shown = m_names;
    }
    // Narrowing never clears the details shown: they stay until another store is chosen.
    const QSignalBlocker blocker(ui->lbStores);
    ui->lbStores->clear();
    ui->lbStores->addItems(shown);
}

void StoreDirectoryScreen::showStore()
{
    const QList<QListWidgetItem*> selected = ui->lbStores->selectedItems();
    if (selected.isEmpty())
        return;
    const QString store = selected.constFirst()->text();

    // Cleared before anything can fail, so no other store's details stay beside an error.
    ui->redStore->clear();
    TextBoxes::addParagraphs(ui->redStore->document(),
                             valueOrThrow(StoreDirectory(m_practiceData).storeDetails(store)));
}

void StoreDirectoryScreen::showLogo(const QString& logoFile)
{
    // A logo that cannot be read is left out; the group's stores matter more than its picture.
    QImageReader reader(QDir(m_imageryFolder).filePath(logoFile));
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

void StoreDirectoryScreen::hideLogo()
{
    ui->imgStoreLogo->hide();
    ui->imgStoreLogo->clear();
    m_logo = QPixmap();
}

void StoreDirectoryScreen::fitLogo()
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
        label->setPixmap(LogoPanel::readable(m_logo, label->palette(), area));
        return;
    }
    const qreal ratio = label->devicePixelRatioF();
    QPixmap fitted = m_logo.scaled(area * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    label->setPixmap(LogoPanel::readable(fitted, label->palette(), area));
}
