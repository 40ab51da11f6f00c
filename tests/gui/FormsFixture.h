#pragma once

#include "app/Forms.h"
#include "app/Init_u.h"
#include "dialogs/MessageBoxes.h"
#include "screens/Dashboard_u.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QList>
#include <QString>

// Creates the program's forms as the program entry does, with message boxes answered in
// advance: the start-up question gets `startupAnswer`, every other box is acknowledged.
// Boxes shown are kept in MessageBoxes::shown() for the test to read.
class FormsFixture
{
public:
    explicit FormsFixture(const AppSettings& settings,
                          MessageBoxes::Answer startupAnswer = MessageBoxes::Answer::Yes)
    {
        MessageBoxes::clearShown();
        MessageBoxes::setResponder([startupAnswer](const MessageBoxes::Shown& box) {
            return box.kind == MessageBoxes::Kind::Confirm ? startupAnswer
                                                           : MessageBoxes::Answer::Ok;
        });
        CreateForms(settings);
    }

    ~FormsFixture()
    {
        DestroyForms();
        MessageBoxes::clearResponder();
        MessageBoxes::clearShown();
    }

    FormsFixture(const FormsFixture&) = delete;
    FormsFixture& operator=(const FormsFixture&) = delete;

    // Runs the start-up sequence now instead of waiting for the timer's first tick.
    void startUp() { Init->tTimerTimer(); }

    // Texts of the boxes of one kind shown so far.
    static QStringList shown(MessageBoxes::Kind kind)
    {
        QStringList texts;
        for (const MessageBoxes::Shown& box : MessageBoxes::shown()) {
            if (box.kind == kind)
                texts << box.text;
        }
        return texts;
    }
};
