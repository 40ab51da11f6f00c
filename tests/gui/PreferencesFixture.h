#pragma once

#include "GuiActions.h"
#include "ProgramFixture.h"
#include "core/BackgroundTask.h"
#include "screens/PreferencesScreen.h"
#include "settings/PasswordStore.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The program started without the practice database on a settings file of the test's own,
// read as main reads it (keychain passwords over the file's), with Preferences driven through
// its object names. Boxes are acknowledged, a confirm box gets `confirmAnswer`.
class PreferencesFixture
{
public:
    explicit PreferencesFixture(const QByteArray& settingsFile,
                                MessageBoxes::Answer confirmAnswer = MessageBoxes::Answer::Yes)
    {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly) || file.write(settingsFile) != settingsFile.size())
            qFatal("cannot write the settings file");
        file.close();
        AppSettings settings = AppSettings::fromFile(path());
        PasswordStore().fillPasswords(settings);
        m_program = std::make_unique<ProgramFixture>(settings, MessageBoxes::Answer::No, path());
        m_program->startUp();
        MessageBoxes::clearShown();
        MessageBoxes::setResponder([confirmAnswer](const MessageBoxes::Shown& box) {
            return box.kind == MessageBoxes::Kind::Confirm ? confirmAnswer
                                                           : MessageBoxes::Answer::Ok;
        });
    }

    ~PreferencesFixture()
    {
        m_program.reset();
        // Work still running belongs to this case; none may report into the next.
        BackgroundTask::waitForAll(std::chrono::seconds(30));
    }

    QString path() const { return m_dir.filePath(QStringLiteral("Frontwise.ini")); }
    QByteArray fileBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    Program& program() const { return m_program->program(); }

    static PreferencesScreen* screen() { return mainWindow()->preferences(); }
    template <typename T> static T* control(const char* name)
    {
        T* found = screen()->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no %s on the Preferences screen", name);
        return found;
    }
    static QMdiSubWindow* host() { return mainWindow()->hostOf(screen()); }
    static bool isOpen() { return host() && host()->isVisible(); }

    static void open() { chooseMenuEntry(MenuName::emailPreferences); }
    static void click(const char* button)
    {
        QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton);
    }
    // Replaces a field's text by typing it.
    static void type(const char* field, const QString& text)
    {
        auto* edit = control<QLineEdit>(field);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // Presses Save and waits until the screen has closed after it; false if it did not.
    static bool save()
    {
        click("btnSave");
        return QTest::qWaitFor([] { return !isOpen(); }, 30000);
    }
    // Texts of the boxes shown so far, each as "kind: text".
    static QStringList boxes()
    {
        QStringList texts;
        for (const MessageBoxes::Shown& box : MessageBoxes::shown()) {
            const char* kind = box.kind == MessageBoxes::Kind::Plain     ? "plain"
                               : box.kind == MessageBoxes::Kind::Confirm ? "confirm"
                                                                         : "error";
            texts << QLatin1String(kind) + QStringLiteral(": ") + box.text;
        }
        return texts;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ProgramFixture> m_program;
};
