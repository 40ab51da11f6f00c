#pragma once

#include "practice/Stores.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>

class FindBox;
class PracticeData;
class TableRowsModel;

namespace Ui {
class StoreDirectoryScreen;
}

// The store directory: the optical stores of every buying group, or of the one chosen with its
// logo, and the branch code, practice number, address and trading state of a chosen store. The
// find box narrows the list to the stores matching what is typed.
// Its .ui object names are the external contract used by tests and automation.
class StoreDirectoryScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StoreDirectoryScreen(const PracticeData& practiceData, QWidget* parent = nullptr);
    ~StoreDirectoryScreen() override;

    // Back to all groups chosen: every store listed, no details, no logo, an empty find box.
    // Throws a Failure when the stores cannot be read.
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
    // Says how many stores are listed, or that none match what is typed.
    void showCount(qsizetype count);
    // The list as wide as its longest line, as far as the screen has room for it.
    void fitListWidth();
    void copyStore();
    // The buying group chosen, or null for every group.
    const BuyingGroup* chosenGroup() const;
    // The table row of the selected line, or -1.
    qsizetype selectedRow() const;

    void showLogo(const QString& logoFile);
    void hideLogo();
    void fitLogo();

    std::unique_ptr<Ui::StoreDirectoryScreen> ui;
    const PracticeData& m_practiceData;
    QString m_imageryFolder;
    QPixmap m_logo; // as loaded; what is shown is fitted to the picture's area
    Stores m_stores;
    TableRowsModel* m_lines = nullptr;
    FindBox* m_find = nullptr;
};
