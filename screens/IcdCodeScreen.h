#pragma once

#include <QWidget>
#include <memory>

class PracticeData;
class Table;

namespace Ui {
class IcdCodeScreen;
}

// The ICD-10 code browser: every diagnosis code of the practice database on the left, the
// entries of the code last clicked on the right. Its .ui object names are the external contract
// used by tests and automation.
class IcdCodeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit IcdCodeScreen(const PracticeData& practiceData, QWidget* parent = nullptr);
    ~IcdCodeScreen() override;

    // Shows every code, in table order, with nothing selected and no edits; throws a Failure
    // when it cannot. The list is read from the table only when the table is not the one
    // listed last time. The entry shown on the right stays as it was.
    void listCodes();

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSelectedCode();

    std::unique_ptr<Ui::IcdCodeScreen> ui;
    const PracticeData& m_practiceData;
    class CodeList;
    CodeList* m_codes = nullptr;
    const Table* m_listedTable = nullptr;
};
