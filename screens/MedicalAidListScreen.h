#pragma once

#include "practice/MedicalAids.h"

#include <QWidget>
#include <memory>

class FindBox;
class PracticeData;
class TableRowsModel;

namespace Ui {
class MedicalAidListScreen;
}

// The medical aid list: every medical aid, in table order, narrowed as the user types into the
// find box above it. View, Enter or a double-click chooses the selected aid: the very row the
// line stands for. Its .ui object names are the external contract used by tests and automation.
class MedicalAidListScreen : public QWidget
{
    Q_OBJECT

public:
    explicit MedicalAidListScreen(const PracticeData& practiceData, QWidget* parent = nullptr);
    ~MedicalAidListScreen() override;

    // Lists the aids afresh from the medical aid table, with an empty find box; throws a
    // Failure when it cannot.
    void listAids();

    // The aids as last listed.
    const MedicalAids& aids() const { return m_aids; }

signals:
    // View was pressed on an aid: its row in the medical aid table.
    void aidChosen(qsizetype row);
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void narrow();
    // Says how many aids are listed, or that none match what is typed.
    void showCount(qsizetype count);
    void viewSelectedAid();

    std::unique_ptr<Ui::MedicalAidListScreen> ui;
    const PracticeData& m_practiceData;
    MedicalAids m_aids;
    TableRowsModel* m_lines = nullptr;
    FindBox* m_find = nullptr;
};
