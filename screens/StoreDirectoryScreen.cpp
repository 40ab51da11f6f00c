#include "screens/StoreDirectoryScreen.h"

#include "core/DataFiles.h"
#include "messageboxes/HandlerGuard.h"
#include "screens/ChoiceNames.h"
#include "screens/FindBox.h"
#include "screens/ListDelegates.h"
#include "screens/LogoPanel.h"
#include "screens/ScreenFonts.h"
#include "screens/TableRowsModel.h"
#include "screens/TextBoxes.h"
#include "text/DatabaseTexts.h"
#include "text/LookupTexts.h"
#include "ui_StoreDirectoryScreen.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>

using HandlerGuard::guard;

StoreDirectoryScreen::StoreDirectoryScreen(const PracticeData& practiceData, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::StoreDirectoryScreen>()),
      m_practiceData(practiceData), m_imageryFolder(DataFiles::locate(QStringLiteral("Imagery")))
{
    ui->setupUi(this);
    ChoiceNames::install();

    ui->lblHeading->setFont(ScreenFonts::heading());

    // One tab stop past the longest label, so the values start in one column.
    ui->redStore->setTabStopDistance(
        QFontMetricsF(ui->redStore->font()).horizontalAdvance(QStringLiteral("Buying Group: ")) +
        12);

    m_lines = new TableRowsModel(this);
    ui->lbStores->setModel(m_lines);
    ui->lbStores->setItemDelegate(new FixedRowHeightDelegate(16, ui->lbStores));
    ui->imgStoreLogo->installEventFilter(this);
    hideLogo();

    connect(ui->cmbLookup, &QComboBox::currentIndexChanged, this,
            guard(this, &StoreDirectoryScreen::showGroup));
    m_find = new FindBox(ui->edtFindStore, ui->lbStores);
    m_find->setCountLabel(ui->lblStoreCount);
    // The details have one page: its tab is a heading, no stop for the keyboard.
    ui->PageControl1->setFocusPolicy(Qt::NoFocus);
    ui->PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    setTabOrder(ui->edtFindStore, ui->lbStores);
    setTabOrder(ui->lbStores, ui->cmbLookup);
    setTabOrder(ui->cmbLookup, ui->redStore);
    setTabOrder(ui->redStore, ui->btnClose);
    connect(ui->edtFindStore, &QLineEdit::textChanged, this,
            guard(this, &StoreDirectoryScreen::narrow));
    // The selection, not the current item: it has moved by the time this runs, whether by
    // mouse, arrow keys or typing, and focus alone (which sets a current item) shows nothing.
    connect(ui->lbStores->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guard(this, &StoreDirectoryScreen::showStore));

    auto* copy = new QAction(LookupTexts::copy(), ui->lbStores);
    copy->setObjectName(QStringLiteral("actCopyStore"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, guard(this, &StoreDirectoryScreen::copyStore));
    ui->lbStores->addAction(copy);
    ui->lbStores->setContextMenuPolicy(Qt::ActionsContextMenu);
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
        // Back to all groups without filling anything.
        const QSignalBlocker blocker(ui->cmbLookup);
        ui->cmbLookup->setCurrentIndex(0);
    }
    hideLogo();
    ui->redStore->clear();
    m_stores = valueOrThrow(Stores::read(m_practiceData));
    const Stores* stores = &m_stores;
    const QComboBox* groups = ui->cmbLookup;
    // While all groups are listed, each line names its group.
    m_lines->setRows(m_stores.rowCount(),
                     {{LookupTexts::storeColumn(),
                       [stores, groups](qsizetype row) {
                           return LookupTexts::storeLine(*stores, row, groups->currentIndex() <= 0);
                       },
                       false, false}});
    fitListWidth();
    showCount(m_stores.rowCount());
    {
        const QSignalBlocker blocker(ui->edtFindStore);
        ui->edtFindStore->clear();
    }
    // Without branch codes or practice numbers the stores still show; only finding in them is
    // not possible.
    ui->edtFindStore->setEnabled(m_stores.cannotFind().ok());
    ui->edtFindStore->setToolTip(DatabaseTexts::told(m_stores.cannotFind()));
    ui->edtFindStore->setFocus();
}

const BuyingGroup* StoreDirectoryScreen::chosenGroup() const
{
    // The choices are all groups, then the buying groups in the same order.
    const QList<BuyingGroup>& groups = Stores::buyingGroups();
    const int chosen = ui->cmbLookup->currentIndex() - 1;
    return chosen >= 0 && chosen < groups.size() ? &groups.at(chosen) : nullptr;
}

void StoreDirectoryScreen::showGroup()
{
    ui->redStore->clear();
    const BuyingGroup* group = chosenGroup();
    if (group)
        showLogo(group->logoFile);
    else
        hideLogo();
    // What is typed stays when another group is chosen, and narrows that group's list.
    narrow();
    // The lines of the same rows say their group, or no longer do.
    m_lines->refresh();
    if (group && group->closedDown)
        TextBoxes::addParagraph(ui->redStore->document(), LookupTexts::closedDown(group->name));
}

void StoreDirectoryScreen::narrow()
{
    const BuyingGroup* group = chosenGroup();
    const QList<qsizetype> rows =
        m_stores.find(ui->edtFindStore->text(), group ? group->code : QString());
    // Narrowing never clears the details shown: they stay until another store is chosen.
    const QSignalBlocker blocker(ui->lbStores->selectionModel());
    if (rows.size() == m_stores.rowCount())
        m_lines->showAllRows();
    else
        m_lines->showRows(rows);
    showCount(rows.size());
}

void StoreDirectoryScreen::showCount(qsizetype count)
{
    const QString typed = ui->edtFindStore->text().trimmed();
    m_find->showCount(LookupTexts::storeCount(count, typed));
}

void StoreDirectoryScreen::fitListWidth()
{
    // Every line whole, the group's name and "(closed)" included: the widest line of every
    // group sets the list's least width, up to a third of the screen, beyond which a line
    // is cut short and shown whole in its tooltip.
    const QFontMetrics metrics(ui->lbStores->font());
    int widest = 0;
    for (qsizetype row = 0; row < m_stores.rowCount(); ++row)
        widest =
            qMax(widest, metrics.horizontalAdvance(LookupTexts::storeLine(m_stores, row, true)));
    const QScreen* screen = this->screen();
    const int most = screen ? screen->availableGeometry().width() / 3 : 480;
    const int frame = 2 * ui->lbStores->frameWidth() + 8 +
                      ui->lbStores->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    ui->lbStores->setMinimumWidth(qBound(120, widest + frame, most));
}

qsizetype StoreDirectoryScreen::selectedRow() const
{
    const QModelIndexList selected = ui->lbStores->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : m_lines->tableRow(selected.constFirst().row());
}

void StoreDirectoryScreen::showStore()
{
    const qsizetype row = selectedRow();
    if (row < 0)
        return;
    // Cleared before anything can fail, so no other store's details stay beside an error.
    ui->redStore->clear();
    TextBoxes::addParagraphs(ui->redStore->document(),
                             LookupTexts::storeDetails(valueOrThrow(m_stores.details(row))));
}

void StoreDirectoryScreen::copyStore()
{
    const qsizetype row = selectedRow();
    if (row < 0)
        return;
    QGuiApplication::clipboard()->setText(
        LookupTexts::storeDetailsText(valueOrThrow(m_stores.details(row))));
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
