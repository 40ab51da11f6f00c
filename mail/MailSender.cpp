#include "mail/MailSender.h"

#include "mail/SmtpClient.h"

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

Outcome MailSender::send(const OutgoingMail& mail, const std::atomic_bool* cancel,
                         std::atomic_bool* handedOver) const
{
    // A copy, so the lock is not held for the whole exchange.
    return SmtpClient::send(settings(), mail, cancel, handedOver);
}
