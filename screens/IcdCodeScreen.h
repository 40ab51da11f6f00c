#pragma once

#include "core/BackgroundTask.h"
#include "core/Result.h"
#include "practice/IcdCodeSearch.h"

#include <QWidget>
#include <memory>

class TableRowsModel;
class PracticeData;
class Table;

namespace Ui {
class IcdCodeScreen;
}

// The ICD-10 code browser: the diagnosis codes of the practice database with their titles on
// the left, narrowed as the user types into the find box above them, and the entries of the
// code last clicked (or chosen with Enter) on the right. Its .ui object names are the external
// contract used by tests and automation.
class IcdCodeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit IcdCodeScreen(const PracticeData& practiceData, QWidget* parent = nullptr);
    // Waits for a search still being built: it reads the practice data.
    ~IcdCodeScreen() override;

    // Shows every code, in table order, with an empty find box, nothing selected and no edits;
    // throws a Failure when it cannot. The table is listed, and its search built in the
    // background, only when it is not the one listed last time. The entry shown on the right
    // stays as it was.
    void listCodes();

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSelectedCode();
    void copySelectedCode();
    void narrow();
    void buildSearch(const Table* table);
    void searchBuilt(Result<IcdCodeSearch> built);

    std::unique_ptr<Ui::IcdCodeScreen> ui;
    const PracticeData& m_practiceData;
    TableRowsModel* m_codes = nullptr;
    const Table* m_listedTable = nullptr;
    // Null until the search of the listed table is built; the whole list shows meanwhile.
    std::shared_ptr<const IcdCodeSearch> m_search;
    BackgroundTask m_building;
};
