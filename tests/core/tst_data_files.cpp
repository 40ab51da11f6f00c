/*
 * Tests DataFiles::locate against fake install trees built under a temporary folder. Each row
 * makes the program's folder and a set of empty files, then compares the path returned with the
 * one expected. Both paths are cleaned and put in native separators before they are compared. The
 * rows fix the order of the search: beside the program first, then share/frontwise, then
 * lib/frontwise, one level above the program's folder. When nothing is found, locate gives the
 * name beside the program. locatesFolder shows that a folder is found the same way as a file.
 */
#include "core/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The program's data is found in a build tree (beside the program), in a Debian package
// (/usr/bin with /usr/share/frontwise or /usr/lib/frontwise) and on Windows (beside it).
class TestDataFiles : public QObject
{
    Q_OBJECT

private slots:
    void locate_data()
    {
        QTest::addColumn<QString>("program");     // the program's folder, under a fake root
        QTest::addColumn<QStringList>("present"); // files (or folders, ending in /) there
        QTest::addColumn<QString>("expected");

        const QString name = QStringLiteral("practice-demo.sqlite");
        QTest::newRow("beside the program (build tree, Windows)")
            << "build/bin" << QStringList{"build/bin/" + name} << "build/bin/" + name;
        QTest::newRow("installed under share")
            << "usr/bin" << QStringList{"usr/share/frontwise/" + name}
            << "usr/share/frontwise/" + name;
        QTest::newRow("installed under lib")
            << "usr/bin" << QStringList{"usr/lib/frontwise/" + name} << "usr/lib/frontwise/" + name;
        QTest::newRow("beside wins over installed")
            << "usr/bin" << QStringList{"usr/share/frontwise/" + name, "usr/bin/" + name}
            << "usr/bin/" + name;
        QTest::newRow("share wins over lib")
            << "usr/bin" << QStringList{"usr/lib/frontwise/" + name, "usr/share/frontwise/" + name}
            << "usr/share/frontwise/" + name;
        // A file directly under share, outside a frontwise folder, is not taken; the name beside
        // the program is returned instead.
        QTest::newRow("another program's share is not ours")
            << "usr/bin" << QStringList{"usr/share/" + name} << "usr/bin/" + name;
        // Even with nothing present, locate returns a path beside the program rather than an empty
        // string.
        QTest::newRow("nowhere: named beside the program")
            << "usr/bin" << QStringList{} << "usr/bin/" + name;
    }

    void locate()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The program's folder is made even for the row with no files, so the folder passed to
        // locate exists.
        QVERIFY(QDir(root.path()).mkpath(program));
        for (const QString& path : present) {
            // Parent folders are made first; opening the QFile for writing would not create them.
            QVERIFY(QDir(root.path()).mkpath(QFileInfo(path).path()));
            QFile file(root.filePath(path));
            // Opening for writing creates an empty file. The QFile closes as it leaves scope at
            // the end of each pass.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString found =
            DataFiles::locate(QStringLiteral("practice-demo.sqlite"), root.filePath(program));
        // Cleaning both sides lets a result built through ".." from the program's folder compare
        // equal to the plain expected path.
        QCOMPARE(QDir::toNativeSeparators(QDir::cleanPath(found)),
                 QDir::toNativeSeparators(QDir::cleanPath(root.filePath(expected))));
    }

    // The logos are a folder, found the same way.
    void locatesFolder()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usr/bin")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usr/share/frontwise/Imagery")));
        // Only the folder exists here, under share/frontwise, so a folder name must be found like
        // a file name.
        QCOMPARE(
            QDir::toNativeSeparators(DataFiles::locate(QStringLiteral("Imagery"),
                                                       root.filePath(QStringLiteral("usr/bin")))),
            QDir::toNativeSeparators(root.filePath(QStringLiteral("usr/share/frontwise/Imagery"))));
    }
};

QTEST_GUILESS_MAIN(TestDataFiles)
#include "tst_data_files.moc"
