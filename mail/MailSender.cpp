#include "mail/MailSender.h"

#include "mail/SmtpMail.h"

#include <QMutexLocker>
#include <memory>
#include <utility>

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

Outcome MailSender::send(const OutgoingMail& mail, const std::atomic_bool* cancel) const
{
    Q_UNUSED(cancel);
    const MailSettings settings = this->settings();
    const auto smtp = std::make_unique<SmtpMail>();
    smtp->applySettings(settings);
    smtp->addRecipientEx(mail.recipients, SmtpMail::RecipientTo);
    smtp->setSubject(mail.subject);
    smtp->setBodyFormat(SmtpMail::BodyPlainText);
    smtp->setBodyText(mail.body);
    smtp->setConnectionType(SmtpMail::ConnectTryTLS);
    if (smtp->sendMail() == 0)
        return Outcome::success();
    return Outcome::failure(smtp->lastErrorDescription());
}
