// The screens on a dark palette: the buying groups' logos, drawn as dark lettering for a light
// page, stay readable.

#include "GuiActions.h"
#include "PracticeFixture.h"
#include "screens/StoreDirectoryScreen.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QTest>

namespace {

// The logo as the desk sees it: its picture laid over the window's colour.
QImage seen(const QLabel* label)
{
    const QPixmap picture = label->pixmap();
    QImage image(picture.size(), QImage::Format_RGB32);
    image.fill(label->palette().color(QPalette::Window));
    QPainter painter(&image);
    QPixmap plain = picture;
    plain.setDevicePixelRatio(1);
    painter.drawPixmap(0, 0, plain);
    return image;
}

} // namespace

class TestDarkPalette : public QObject
{
    Q_OBJECT

private slots:
    void logosStayReadable_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<int>("group");
        for (int group = 0; group < 3; ++group) {
            QTest::addRow("light, group %d", group)
                << QColor(Qt::white) << QColor(Qt::black) << group;
            QTest::addRow("dark, group %d", group)
                << QColor(0x20, 0x20, 0x24) << QColor(0xee, 0xee, 0xee) << group;
        }
    }

    void logosStayReadable()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        QFETCH(int, group);
        const QPalette before = QApplication::palette();
        QPalette palette(text, window);
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        QApplication::setPalette(palette);
        Practice practice;
        QVERIFY(practice.open({QStringLiteral(
            "INSERT INTO Stores (StoreName, BuyingGroup) VALUES ('A', 'GW'), ('B', 'OV'), "
            "('C', 'LT')")}));
        chooseMenuEntry(MenuName::stores);
        auto* logo =
            mainWindow()->storeDirectory()->findChild<QLabel*>(QStringLiteral("imgStoreLogo"));
        auto* groups =
            mainWindow()->storeDirectory()->findChild<QComboBox*>(QStringLiteral("cmbLookup"));
        groups->setCurrentIndex(group + 1); // after all groups
        QVERIFY(logo->isVisible());
        const QImage image = seen(logo);
        QApplication::setPalette(before);
        QVERIFY(!image.isNull());

        // The ground right behind the lettering is light (the top edge's middle, which no
        // logo's lettering reaches) ...
        const QColor ground = image.pixelColor(image.width() / 2, 1);
        QVERIFY2(ground.lightness() > 200, qPrintable(ground.name()));
        // ... and the lettering is still there, well apart from it.
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                darkest = qMin(darkest, image.pixelColor(x, y).lightness());
        }
        QVERIFY2(ground.lightness() - darkest > 100, qPrintable(QString::number(darkest)));
        // Within the room the logo has.
        QVERIFY(logo->pixmap().deviceIndependentSize().width() <= logo->contentsRect().width());
    }
};

QTEST_MAIN(TestDarkPalette)
#include "tst_dark_palette.moc"
