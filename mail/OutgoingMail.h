#pragma once

#include <QString>

// One e-mail as the desk wrote it, before anything is checked or encoded.
struct OutgoingMail
{
    QString recipients; // as typed: "Ann <a@x.org>; b@y.org"
    QString subject;
    QString body; // sent exactly as given
};
