#include "mail/MailSender.h"

#include <QMutexLocker>

MailSender::MailSender(MailSettings settings) : m_settings(std::move(settings)) {}

void MailSender::setSettings(const MailSettings& settings)
{
    const QMutexLocker lock(&m_mutex);
    m_settings = settings;
}

MailSettings MailSender::settings() const
{
    const QMutexLocker lock(&m_mutex);
    return m_settings;
}
