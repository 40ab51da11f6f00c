#pragma once

#include "core/Result.h"
#include "mail/OutgoingMail.h"
#include "settings/Settings.h"

#include <QMutex>
#include <atomic>

// Sends the desk's messages from the practice mailbox. Holds the mailbox settings in force,
// which may change while the program runs; a send may run on a worker thread meanwhile and
// uses the settings as they were when it started.
class MailSender
{
public:
    explicit MailSender(MailSettings settings = {});

    void setSettings(const MailSettings& settings);
    MailSettings settings() const;

    // Blocks until the server has taken the message, the time-outs run out or `cancel` turns
    // true before the message was handed over. The failure text is written for the desk.
    Outcome send(const OutgoingMail& mail, const std::atomic_bool* cancel = nullptr) const;

private:
    mutable QMutex m_mutex;
    MailSettings m_settings;
};
