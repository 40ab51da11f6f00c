#pragma once

#include <QHash>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace Ui {
class DocumentationScreen;
}

// The user guide shipped with the program (docs/user-guide.md and its pictures, found as
// DataFiles finds every file the program ships), shown inside the main window. Its .ui object
// names are the external contract used by tests and automation.
class DocumentationScreen : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentationScreen(QWidget* parent = nullptr);
    ~DocumentationScreen() override;

    // Shows the guide; throws a Failure when it is not where the program ships it. Shown
    // again, it stays where the reader left it.
    void showGuide();

    // The pictures the guide shows, by the names it gives them, and those of them that could not
    // be read.
    QStringList pictures() const;
    QStringList missingPictures() const;

signals:
    void closeRequested();

protected:
    // The guide's width changed: its pictures are fitted to it again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows each picture as wide as the guide has room for, and never wider than itself, so
    // it is seen whole without scrolling sideways.
    void fitPictures();
    // The picture's own size in pixels, read once from the guide's resources.
    QSize pictureSize(const QString& name);

    std::unique_ptr<Ui::DocumentationScreen> ui;
    QHash<QString, QSize> m_pictureSizes;
    bool m_fitQueued = false;
};
