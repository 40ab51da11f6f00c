#include "screens/DocumentationScreen.h"

#include "core/DataFiles.h"
#include "messageboxes/Failure.h"
#include "screens/ScreenFonts.h"
#include "text/LookupTexts.h"
#include "ui_DocumentationScreen.h"

#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>
#include <cmath>
#include <utility>

DocumentationScreen::DocumentationScreen(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::DocumentationScreen>())
{
    ui->setupUi(this);
    // A touch larger than the screens' text: the guide is read at length.
    ui->txtGuide->setFont(ScreenFonts::scaled(13.0 / 12.0));
    // Fitting the pictures edits the shown document; there is nothing to undo.
    ui->txtGuide->document()->setUndoRedoEnabled(false);
    ui->txtGuide->viewport()->installEventFilter(this);
    connect(ui->btnClose, &QPushButton::clicked, this, &DocumentationScreen::closeRequested);
}

DocumentationScreen::~DocumentationScreen() = default;

void DocumentationScreen::showGuide()
{
    const QString path = DataFiles::locate(QStringLiteral("docs/user-guide.md"));
    if (!QFileInfo(path).isFile()) {
        throw Failure(LookupTexts::guideMissing(path));
    }
    // Read from the file, so its pictures are found beside it (screenshots/...).
    const QUrl guide = QUrl::fromLocalFile(path);
    if (ui->txtGuide->source() != guide) {
        ui->txtGuide->setSource(guide, QTextDocument::MarkdownResource);
        fitPictures();
    }
    ui->txtGuide->setFocus();
}

bool DocumentationScreen::eventFilter(QObject* watched, QEvent* event)
{
    // After the resize is done: the guide lays itself out anew first, and a scroll bar that
    // comes or goes with the new widths resizes it once more.
    if (watched == ui->txtGuide->viewport() && event->type() == QEvent::Resize && !m_fitQueued) {
        m_fitQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_fitQueued = false;
                fitPictures();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void DocumentationScreen::fitPictures()
{
    QTextDocument* guide = ui->txtGuide->document();
    const qreal pageWidth = ui->txtGuide->viewport()->width() - 2 * guide->documentMargin();
    struct Fit
    {
        int position;
        QTextImageFormat format;
    };
    QList<Fit> fits;
    for (QTextBlock block = guide->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
        qreal room = pageWidth - paragraph.leftMargin() - paragraph.rightMargin() -
                     paragraph.indent() * guide->indentWidth();
        if (const QTextList* list = block.textList())
            room -= list->format().indent() * guide->indentWidth();
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            QTextImageFormat image = format.toImageFormat();
            const QSize own = pictureSize(image.name());
            if (own.isEmpty())
                continue; // unreadable: nothing to fit, the document shows its placeholder
            const qreal width = qMax<qreal>(1, qMin<qreal>(own.width(), std::floor(room)));
            if (qFuzzyCompare(image.width(), width))
                continue;
            image.setWidth(width);
            image.setHeight(width * own.height() / own.width());
            fits.append({fragment.fragment().position(), image});
        }
    }
    // Changed after the walk: changing a format can merge or split the fragments walked.
    QTextCursor cursor(guide);
    for (const Fit& fit : std::as_const(fits)) {
        cursor.setPosition(fit.position);
        cursor.setPosition(fit.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(fit.format);
    }
    // Laid out anew from the top: after a change to some pictures the layout redoes only the
    // part that changed, and skips the paragraphs between one table and the next (the Help
    // section and the start of "When something goes wrong" would stay blank).
    if (!fits.isEmpty())
        guide->markContentsDirty(0, guide->characterCount());
}

QSize DocumentationScreen::pictureSize(const QString& name)
{
    const auto known = m_pictureSizes.constFind(name);
    if (known != m_pictureSizes.cend())
        return *known;
    const QVariant picture =
        ui->txtGuide->document()->resource(QTextDocument::ImageResource, QUrl(name));
    QSize size;
    if (picture.canConvert<QByteArray>()) {
        QByteArray data = picture.toByteArray();
        QBuffer buffer(&data);
        size = QImageReader(&buffer).size();
    } else if (picture.canConvert<QImage>()) {
        size = picture.value<QImage>().size();
    } else if (picture.canConvert<QPixmap>()) {
        size = picture.value<QPixmap>().size();
    }
    m_pictureSizes.insert(name, size);
    return size;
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
