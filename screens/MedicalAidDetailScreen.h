#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

struct MedicalAidDetails;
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
    explicit MedicalAidDetailScreen(QWidget* parent = nullptr);
    ~MedicalAidDetailScreen() override;

    // Fills the screen with one aid's details.
    void showAid(const MedicalAidDetails& details);

    // The key of the aid shown, whatever the boxes show now; nothing for an aid recorded
    // without one.
    std::optional<QString> currentKey() const { return m_currentKey; }

signals:
    void closeRequested();

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void showAidKey();
    void copyDetails();
    // The boxes in the order of MedicalAids::detailColumns().
    std::array<QLineEdit*, 20> detailBoxes() const;
    void showClaimsSwitchLogo();

    std::unique_ptr<Ui::MedicalAidDetailScreen> ui;
    QMenu* m_popupMenu = nullptr;
    std::optional<QString> m_currentKey;
};
