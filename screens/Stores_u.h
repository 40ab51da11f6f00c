#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>

namespace Ui {
class TfrmStores;
}

// The store directory: the optical stores of one buying group at a time, with the group's
// logo, and the branch code, practice number, address and trading state of a chosen store.
class TfrmStores : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmStores(QWidget* parent = nullptr);
    ~TfrmStores() override;

    // Resets the screen to no group chosen and shows it.
    void ShowScreen();

    // Fill the store list for one buying group, with its logo above the details.
    void GlasswellStores();
    void OptivaneStores();
    void LenstroveStores();

    // The folder the logos are read from; the Imagery folder shipped with the program by default
    // (see DataFiles), so the program finds them wherever it is started from.
    QString imageryFolder() const { return m_imageryFolder; }
    void setImageryFolder(const QString& folder) { m_imageryFolder = folder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnChange();
    void OnStoreClick();
    void btnCloseClick();

    void fillGroup(const QString& sBuyingGroup, const QString& sLogoFile);
    void showLogo(const QString& sLogoFile);
    void hideLogo();
    void fitLogo();

    std::unique_ptr<Ui::TfrmStores> ui;
    QString m_imageryFolder;
    QPixmap m_logo; // as loaded; what is shown is fitted to the picture's area
};
