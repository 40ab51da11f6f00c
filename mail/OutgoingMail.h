#pragma once

#include <QString>

// One plain-text message as the desk writes it.
struct OutgoingMail
{
    QString recipients; // as typed: "Ann <ann@example.org>; bob@example.org"
    QString subject;
    QString body; // sent exactly as given, line breaks included
};
