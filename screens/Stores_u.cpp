#include "screens/Stores_u.h"

#include "app/Forms.h"
#include "app/Init_u.h"
#include "database/Values.h"
#include "dialogs/HandlerGuard.h"
#include "screens/Dashboard_u.h"
#include "ui_Stores_u.h"

#include <QComboBox>
#include <QCoreApplication>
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

namespace {

// Store rows of one fixed height, however tall the style would make them.
class FixedRowHeightDelegate : public QStyledItemDelegate
{
public:
    FixedRowHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), m_height(height)
    {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_height);
        return size;
    }

private:
    int m_height;
};

Table& storesTable()
{
    // The menu's feature gate keeps this screen closed while the practice database is off.
    if (!Init || !Init->tblStores)
        throw Failure(QStringLiteral("The store table is not available: the practice database "
                                     "is not open in this session."));
    return *Init->tblStores;
}

// Looks a column up once per scan; a column the table lacks fails with the table's own text.
int requireColumn(const Table& table, const QString& column)
{
    const int index = table.columnIndex(column);
    if (index < 0)
        throwIfFailed(table.fieldByName(column).outcome());
    return index;
}

// Adds a line as a new paragraph at the end of the box. A carriage return (or line break)
// inside the line starts a further paragraph, so "\rStore Address: \r" leaves an empty line
// before the label and puts the address on a line of its own.
void addParagraph(QTextDocument* document, QString line)
{
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const QStringList paragraphs = line.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        if (!document->isEmpty())
            cursor.insertBlock();
        cursor.insertText(paragraph);
    }
}

} // namespace

TfrmStores::TfrmStores(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmStores>()),
      m_imageryFolder(
          QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Imagery")))
{
    ui->setupUi(this);

    QFont heading(QStringLiteral("Segoe UI"));
    heading.setPixelSize(22);
    heading.setBold(true);
    ui->lblHeading->setFont(heading);

    QFont details(QStringLiteral("Segoe UI"));
    details.setPixelSize(12);
    ui->redStore->setFont(details);
    // One tab stop past the longest label, so the values start in one column.
    ui->redStore->setTabStopDistance(
        QFontMetricsF(details).horizontalAdvance(QStringLiteral("Buying Group: ")) + 12);

    ui->lbStores->setItemDelegate(new FixedRowHeightDelegate(16, ui->lbStores));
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
    addParagraph(ui->redStore->document(),
                 QStringLiteral("There are no longer any Lenstrove stores in operation. All stores "
                                "listed in this directory are inactive and no longer open to the "
                                "public."));
}

void TfrmStores::fillGroup(const QString& sBuyingGroup, const QString& sLogoFile)
{
    showLogo(sLogoFile);

    Table& table = storesTable();
    const int groupColumn = requireColumn(table, QStringLiteral("BuyingGroup"));
    const int nameColumn = requireColumn(table, QStringLiteral("StoreName"));

    QStringList names;
    for (table.first(); !table.eof(); table.next()) {
        if (Values::equals(table.value(groupColumn), sBuyingGroup))
            names << Values::toText(table.value(nameColumn));
    }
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
    Table& table = storesTable();
    const int nameColumn = requireColumn(table, QStringLiteral("StoreName"));
    const int activeColumn = requireColumn(table, QStringLiteral("IsActive"));
    const int branchColumn = requireColumn(table, QStringLiteral("BranchCode"));
    const int groupColumn = requireColumn(table, QStringLiteral("BuyingGroup"));
    const int practiceColumn = requireColumn(table, QStringLiteral("PracticeNo"));
    const int addressColumn = requireColumn(table, QStringLiteral("StoreAdress"));

    // Names are not unique, not even across groups: every row with the name gets its block,
    // in table order.
    QTextDocument* document = ui->redStore->document();
    for (table.first(); !table.eof(); table.next()) {
        if (!Values::equals(table.value(nameColumn), sStore))
            continue;
        // Only a stored 0 means closed; an unknown (NULL) or any other state does not.
        if (Values::equalsNumber(table.value(activeColumn), 0))
            addParagraph(document, QStringLiteral("This store is no longer in operation\r"));
        addParagraph(document,
                     Values::join(QStringLiteral("Store Name: \t"), table.value(nameColumn)));
        addParagraph(document,
                     Values::join(QStringLiteral("Branch Code: \t"), table.value(branchColumn)));
        addParagraph(document,
                     Values::join(QStringLiteral("Buying Group: \t"), table.value(groupColumn)));
        addParagraph(document,
                     Values::join(QStringLiteral("Practice No: \t"), table.value(practiceColumn)));
        addParagraph(document, Values::join(QStringLiteral("\rStore Address: \r"),
                                            table.value(addressColumn)));
    }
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
