#include "screens/DocumentationScreen.h"

#include "core/DataFiles.h"
#include "dialogs/Failure.h"
#include "screens/ScreenParts.h"
#include "ui_DocumentationScreen.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

DocumentationScreen::DocumentationScreen(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::DocumentationScreen>())
{
    ui->setupUi(this);
    ui->txtGuide->setFont(ScreenParts::font(13));
    connect(ui->btnClose, &QPushButton::clicked, this, &DocumentationScreen::closeRequested);
}

DocumentationScreen::~DocumentationScreen() = default;

void DocumentationScreen::showGuide()
{
    const QString path = DataFiles::locate(QStringLiteral("docs/user-guide.md"));
    if (!QFileInfo(path).isFile()) {
        throw Failure(QStringLiteral("The user guide could not be found: %1 is missing. "
                                     "Installing Frontwise again puts it back.")
                          .arg(QDir::toNativeSeparators(path)));
    }
    // Read from the file, so its pictures are found beside it (screenshots/...).
    const QUrl guide = QUrl::fromLocalFile(path);
    if (ui->txtGuide->source() != guide)
        ui->txtGuide->setSource(guide, QTextDocument::MarkdownResource);
    ui->txtGuide->setFocus();
}

QStringList DocumentationScreen::pictures() const
{
    QStringList names;
    const QTextDocument* guide = ui->txtGuide->document();
    for (QTextBlock block = guide->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat())
                names << format.toImageFormat().name();
        }
    }
    return names;
}

QStringList DocumentationScreen::missingPictures() const
{
    QStringList missing;
    const QTextDocument* guide = ui->txtGuide->document();
    for (const QString& name : pictures()) {
        // Asking the document loads the picture as painting it would, from beside the guide.
        const QVariant picture = guide->resource(QTextDocument::ImageResource, QUrl(name));
        const bool shown =
            picture.canConvert<QByteArray>()
                ? !QImage::fromData(picture.toByteArray()).isNull()
                : !picture.value<QImage>().isNull() || !picture.value<QPixmap>().isNull();
        if (!shown)
            missing << name;
    }
    return missing;
}
