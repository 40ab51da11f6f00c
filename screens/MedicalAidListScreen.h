#pragma once

#include "practice/MedicalAidSearch.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class PracticeData;

namespace Ui {
class MedicalAidListScreen;
}

// The medical aid list: every medical aid's name, in table order, narrowed as the user types
// into the find box above it. View, Enter or a double-click chooses the selected aid. Its .ui
// object names are the external contract used by tests and automation.
class MedicalAidListScreen : public QWidget
{
    Q_OBJECT

public:
    explicit MedicalAidListScreen(const PracticeData& practiceData, QWidget* parent = nullptr);
    ~MedicalAidListScreen() override;

    // Lists the names afresh from the medical aid table, with an empty find box; throws a
    // Failure when it cannot.
    void listAids();

signals:
    // View was pressed on an aid that has a key: that key.
    void aidChosen(const QString& key);
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void narrow();
    void viewSelectedAid();

    std::unique_ptr<Ui::MedicalAidListScreen> ui;
    const PracticeData& m_practiceData;
    QStringList m_names; // every name, as listed with an empty find box
    std::optional<MedicalAidSearch> m_search;
};
