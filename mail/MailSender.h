#pragma once

#include "core/BackgroundTask.h"
#include "mail/OutgoingMail.h"
#include "mail/SmtpFailure.h"
#include "settings/Settings.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

// Sends the practice's e-mail: from the mailbox as currently set up, or with settings being
// tried before they are saved (Preferences' Test Mail). Each sending runs in a worker thread
// and reports back on this object's thread; its starter holds a Sending, through which it can
// cancel it until the server has the whole message, and drop it.
//
//   m_sending = m_mailSender.send(mail, [this](const MailSender::Report& report) { ... });
//   if (m_sending.cancel() == MailSender::Sending::TooLate) ... // the server's answer decides
//
// The settings may change on the GUI thread while a worker sends: a sending takes a copy of
// them when it starts. Nothing ever waits for a sending: one stuck on a dead server holds a
// thread and nothing else (see BackgroundTask), and the time-outs in the settings bound it.
class MailSender : public QObject
{
    Q_OBJECT

public:
    // How a sending ended, on this object's thread.
    struct Report
    {
        SendOutcome outcome;
        // Cancel was asked, but only after the whole message had gone: the server took it.
        bool cancelCameTooLate = false;
    };
    using Done = std::function<void(const Report&)>;

    // One sending, as its starter holds it (copies share it). Letting go of it leaves the
    // sending to finish unseen; drop() also cancels it.
    class Sending
    {
    public:
        enum CancelAnswer
        {
            Cancelling, // it stops; the report says it was cancelled
            TooLate,    // the server has the whole message: its answer decides
            NotSending, // nothing under way
        };
        // Started, and its report neither delivered nor dropped.
        bool isRunning() const { return m_task.isRunning(); }
        // The whole message has gone to the server: cancelling can no longer take it back.
        bool isHandedOver() const { return m_state && m_state->handedOver.load(); }
        // Stops the exchange unless the server already has the whole message.
        CancelAnswer cancel();
        // Cancels as far as that is possible, and the report never comes.
        void drop();

    private:
        friend class MailSender;
        struct State
        {
            std::atomic_bool handedOver{false};
            std::atomic_bool ended{false};
            bool cancelAsked = false; // on the starter's thread only
        };
        BackgroundTask m_task;
        std::shared_ptr<State> m_state;
    };

    explicit MailSender(MailSettings settings = {}, QObject* parent = nullptr);

    void setSettings(const MailSettings& settings);
    // Any thread may ask.
    MailSettings settings() const;

    // Sends `mail` from the mailbox as set up now; `done` comes with the report, on this
    // object's thread, unless the Sending is dropped (or this sender is gone) first.
    Sending send(const OutgoingMail& mail, Done done);
    // As above, with `settings` in place of the ones set up.
    Sending send(const MailSettings& settings, const OutgoingMail& mail, Done done);

    // A sending started here is still talking to its server (whether or not its report is
    // still wanted).
    bool isSending() const;

private:
    mutable QMutex m_mutex;
    MailSettings m_settings;
    QList<std::weak_ptr<const Sending::State>> m_sendings;
};
