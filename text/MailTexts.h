#pragma once

#include "mail/SmtpFailure.h"

#include <QCoreApplication>
#include <QString>

// The desk's words about e-mail: why a sending failed (what happened, what to check or do, and
// the technical details for whoever looks after the computer), and what the compose screen and
// Preferences' Test Mail say while and after they send.
class MailTexts
{
    Q_DECLARE_TR_FUNCTIONS(MailTexts)

public:
    // Why a sending failed, told whole: the failure's sentence and its technical details.
    static QString failure(const SmtpFailure& failure);
    // The same for an outcome; empty when it was sent.
    static QString failure(const SendOutcome& sent);
    // What was typed or set up for mail and cannot be used.
    static QString problem(const MailProblem& problem);
    // A failed sending as the compose screen and Test Mail report it.
    static QString sendFailed(const SmtpFailure& failure);

    // The compose screen: sending starts, is under way, is being cancelled ...
    static QString startSending();
    static QString sending();
    static QString cancelling();
    // ... Cancel came after the whole message went to the server, which is still to answer ...
    static QString tooLateWaiting();
    // ... and the server then took it.
    static QString tooLateSent();
    static QString sent();

    // Preferences' Test Mail: the message it sends, what the screen says meanwhile, and after.
    static QString testSubject();
    static QString testBody();
    static QString testing();
    static QString testSent(const QString& to);
};
