#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class PracticeData;

namespace Ui {
class MedicalAidListScreen;
}

// The medical aid list: every medical aid's name, in table order. View chooses the selected aid.
// Its .ui object names are the external contract used by tests and automation.
class MedicalAidListScreen : public QWidget
{
    Q_OBJECT

public:
    explicit MedicalAidListScreen(const PracticeData& practiceData, QWidget* parent = nullptr);
    ~MedicalAidListScreen() override;

    // Lists the names afresh from the medical aid table; throws a Failure when it cannot.
    void listAids();

signals:
    // View was pressed on an aid that has a key: that key.
    void aidChosen(const QString& key);
    void closeRequested();

private:
    void viewSelectedAid();

    std::unique_ptr<Ui::MedicalAidListScreen> ui;
    const PracticeData& m_practiceData;
};
