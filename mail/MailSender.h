#pragma once

#include "core/Result.h"
#include "mail/OutgoingMail.h"
#include "settings/Settings.h"

#include <QMutex>
#include <atomic>

// The practice mailbox as currently set up, and sending from it. The settings may change on the
// GUI thread while a worker thread sends: each send() works on the settings as they were when
// it started.
class MailSender
{
public:
    explicit MailSender(MailSettings settings = {});

    void setSettings(const MailSettings& settings);
    MailSettings settings() const;

    // See SmtpClient::send().
    Outcome send(const OutgoingMail& mail, const std::atomic_bool* cancel = nullptr,
                 std::atomic_bool* handedOver = nullptr) const;

private:
    mutable QMutex m_mutex;
    MailSettings m_settings;
};
