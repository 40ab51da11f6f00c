#include "screens/MedicalAid_u.h"

#include "app/Forms.h"
#include "app/Init_u.h"
#include "database/Values.h"
#include "dialogs/HandlerGuard.h"
#include "screens/Dashboard_u.h"
#include "screens/MedicalAidView_u.h"
#include "ui_MedicalAid_u.h"

#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QStyledItemDelegate>

using HandlerGuard::guard;

namespace {

// Rows as tight as the practice system draws them, whatever the style would choose.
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

Table& medicalAidTable()
{
    // The menu's feature gate keeps this screen closed while the practice database is off.
    if (!Init || !Init->tblMedicalAid)
        throw Failure(QStringLiteral("The medical aid table is not available: the practice "
                                     "database is not open in this session."));
    return *Init->tblMedicalAid;
}

// Looks a column up once per scan; a column the table lacks fails with the table's own text.
int requireColumn(const Table& table, const QString& column)
{
    const int index = table.columnIndex(column);
    if (index < 0)
        throwIfFailed(table.fieldByName(column).outcome());
    return index;
}

} // namespace

TfrmMedicalAid::TfrmMedicalAid(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmMedicalAid>())
{
    ui->setupUi(this);
    // Controls stand at fixed places: the window hosting the screen must not cut them off.
    setMinimumSize(size());

    QFont heading(QStringLiteral("Segoe UI"));
    heading.setPixelSize(22);
    heading.setBold(true);
    ui->lblHeading->setFont(heading);

    ui->lbMedicalAid->setItemDelegate(new FixedRowHeightDelegate(16, ui->lbMedicalAid));

    connect(ui->btnView, &QPushButton::clicked, this, guard(this, &TfrmMedicalAid::btnViewClick));
    connect(ui->btnClose, &QPushButton::clicked, this, guard(this, &TfrmMedicalAid::btnCloseClick));
}

TfrmMedicalAid::~TfrmMedicalAid() = default;

void TfrmMedicalAid::ShowScreen()
{
    Table& table = medicalAidTable();
    const int nameColumn = requireColumn(table, QStringLiteral("MedicalAidName"));

    // Table order, duplicates kept: the list mirrors the table row for row.
    QStringList names;
    names.reserve(table.rowCount());
    for (table.first(); !table.eof(); table.next())
        names << Values::toText(table.value(nameColumn));

    ui->lbMedicalAid->clear();
    ui->lbMedicalAid->addItems(names);

    frmDashboard->HostScreen(this, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                       Qt::WindowCloseButtonHint);
}

void TfrmMedicalAid::btnViewClick()
{
    // The current item can exist without being selected (focus alone sets it); only a real
    // selection opens anything.
    const QList<QListWidgetItem*> selected = ui->lbMedicalAid->selectedItems();
    if (selected.isEmpty())
        return;
    const QString sItem = selected.constFirst()->text();

    Table& table = medicalAidTable();
    const int nameColumn = requireColumn(table, QStringLiteral("MedicalAidName"));
    const int keyColumn = requireColumn(table, QStringLiteral("MedicalAidKey"));

    // Names are not unique; the last row carrying the name decides which aid opens, so both
    // items of a duplicated name open the same aid.
    QString sMedicalAidKey;
    for (table.first(); !table.eof(); table.next()) {
        if (Values::equals(table.value(nameColumn), sItem))
            sMedicalAidKey = Values::toText(table.value(keyColumn));
    }

    frmMedicalAidView->ShowScreen(sMedicalAidKey);
}

void TfrmMedicalAid::btnCloseClick()
{
    frmDashboard->HideScreen(this);
}
