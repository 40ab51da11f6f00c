/*
 * Starts each sending as a BackgroundTask and keeps only weak references to its shared State, so
 * isSending can ask without keeping any sending alive. The worker copies the settings and the
 * mail, and shares the State. SmtpClient marks the hand-over on the State and the worker marks the
 * end. The finish callback reads cancelAsked, which Sending::cancel sets on the starter's thread,
 * to build the Report.
 */
#include "mail/MailSender.h"

#include "mail/SmtpClient.h"

#include <QMutexLocker>
#include <algorithm>

MailSender::MailSender(MailSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings))
{}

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

MailSender::Sending MailSender::send(const OutgoingMail& mail, Done done)
{
    return send(settings(), mail, std::move(done));
}

MailSender::Sending MailSender::send(const MailSettings& settings, const OutgoingMail& mail,
                                     Done done)
{
    Sending sending;
    sending.m_state = std::make_shared<Sending::State>();
    // States whose Sending is gone or whose worker has ended are pruned before the new one is
    // added, so the list holds only live sendings.
    m_sendings.removeIf([](const std::weak_ptr<const Sending::State>& state) {
        const auto held = state.lock();
        return !held || held->ended;
    });
    m_sendings.append(sending.m_state);
    // The work owns what it uses: its starter may be gone before the server answers.
    sending.m_task = BackgroundTask::run(
        this,
        [settings, mail, state = sending.m_state](const BackgroundTask::Control& control) {
            SendOutcome sent =
                SmtpClient::send(settings, mail, &control.cancelFlag(), &state->handedOver);
            state->ended = true;
            return sent;
        },
        [state = sending.m_state, done = std::move(done)](const SendOutcome& sent) {
            // cancelCameTooLate is true only when cancel was asked and the outcome is still a
            // success.
            done(Report{sent, state->cancelAsked && sent.ok()});
        });
    return sending;
}

bool MailSender::isSending() const
{
    return std::ranges::any_of(m_sendings, [](const std::weak_ptr<const Sending::State>& state) {
        const auto held = state.lock();
        return held && !held->ended;
    });
}

MailSender::Sending::CancelAnswer MailSender::Sending::cancel()
{
    if (!isRunning())
        return NotSending;
    m_state->cancelAsked = true;
    m_task.cancel();
    // Said at once: the server's answer may take up to the mail time-out.
    return isHandedOver() ? TooLate : Cancelling;
}

void MailSender::Sending::drop()
{
    m_task.drop();
}
