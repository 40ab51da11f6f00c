#pragma once

#include "practice/StoreSearch.h"

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class PracticeData;

namespace Ui {
class StoreDirectoryScreen;
}

// The store directory: the optical stores of one buying group at a time, with the group's
// logo, and the branch code, practice number, address and trading state of a chosen store. The
// find box narrows the group's list to the stores matching what is typed.
// Its .ui object names are the external contract used by tests and automation.
class StoreDirectoryScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StoreDirectoryScreen(const PracticeData& practiceData, QWidget* parent = nullptr);
    ~StoreDirectoryScreen() override;

    // Back to no group chosen: no stores, no details, no logo, an empty find box.
    void reset();

    // The folder the logos are read from; the Imagery folder shipped with the program by default
    // (see DataFiles), so the program finds them wherever it is started from.
    QString imageryFolder() const { return m_imageryFolder; }
    void setImageryFolder(const QString& folder) { m_imageryFolder = folder; }

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showGroup();
    void narrow();
    void showStore();

    void showLogo(const QString& logoFile);
    void hideLogo();
    void fitLogo();

    std::unique_ptr<Ui::StoreDirectoryScreen> ui;
    const PracticeData& m_practiceData;
    QString m_imageryFolder;
    QPixmap m_logo;      // as loaded; what is shown is fitted to the picture's area
    QStringList m_names; // the chosen group's stores, as listed with an empty find box
    std::optional<StoreSearch> m_search;
};
