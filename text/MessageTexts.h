#pragma once

#include <QCoreApplication>
#include <QString>

// What a message box says when nothing more is known, and a question's title.
class MessageTexts
{
    Q_DECLARE_TR_FUNCTIONS(MessageTexts)

public:
    // A handler failed in a way nobody foresaw.
    static QString unexpectedError();
    // The title of a box that asks Yes or No.
    static QString confirmTitle();
};
