#pragma once

#include "settings/Settings.h"

#include <QMutex>

// The practice mailbox as currently set up. The settings may change on the GUI thread while a
// worker thread sends: a send takes a copy of them when it starts (SmtpClient::send).
class MailSender
{
public:
    explicit MailSender(MailSettings settings = {});

    void setSettings(const MailSettings& settings);
    MailSettings settings() const;

private:
    mutable QMutex m_mutex;
    MailSettings m_settings;
};
