#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class PracticeData;
class QLineEdit;
class QMenu;

namespace Ui {
class MedicalAidDetailScreen;
}

// One medical aid's scheme details, addresses, contacts and claims-switch (EDI) code, on four
// tabs. Read-only towards the practice database: what is typed into the contact boxes is never
// written back. Its .ui object names are the external contract used by tests and automation.
class MedicalAidDetailScreen : public QWidget
{
    Q_OBJECT

public:
    explicit MedicalAidDetailScreen(const PracticeData& practiceData, QWidget* parent = nullptr);
    ~MedicalAidDetailScreen() override;

    // Fills the screen from the rows whose key equals `key`; throws a Failure when it cannot.
    // False, with nothing changed, when no row has the key: the screen then still shows the
    // aid before, which must not be passed off as this one.
    bool showAid(const QString& key);

    // The key of the aid shown, whatever the boxes show now.
    QString currentKey() const { return m_currentKey; }

signals:
    void closeRequested();

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void showAidKey();
    void copyDetails();
    // The boxes in the order of MedicalAidCatalog::detailColumns().
    std::array<QLineEdit*, 20> detailBoxes() const;
    void showClaimsSwitchLogo();

    std::unique_ptr<Ui::MedicalAidDetailScreen> ui;
    const PracticeData& m_practiceData;
    QMenu* m_popupMenu = nullptr;
    QString m_currentKey;
};
