// Typed address lists: whatever is typed, reading it never crashes, and every address it
// accepts is one the mail can carry as it is.
#include "FuzzCheck.h"
#include "mail/AddressList.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace {

void checkAddress(const MailAddress& mailbox)
{
    const QString& address = mailbox.address;
    FUZZ_CHECK(address.count(QLatin1Char('@')) == 1);
    for (const QChar c : address)
        FUZZ_CHECK(c.unicode() > 0x20 && c.unicode() < 0x7f);
    // Already in the form it is sent in, and read the same when typed again on its own.
    FUZZ_CHECK(AddressList::normalizedAddress(address) == address);
    const MailResult<MailAddress> again = AddressList::parseSingle(address);
    FUZZ_CHECK(again.ok() && again.value().address == address && again.value().name.isEmpty());
    for (const QChar c : mailbox.name)
        FUZZ_CHECK(c != QLatin1Char('\r') && c != QLatin1Char('\n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const MailResult<QList<MailAddress>> list = AddressList::parse(text);
    if (list) {
        for (const MailAddress& mailbox : list.value())
            checkAddress(mailbox);
    } else {
        // Every refusal is one the desk is told of, naming what was typed where it names any.
        const MailProblem& problem = list.problem();
        FUZZ_CHECK(problem.kind != MailProblem::Kind::NotAnAddress || !problem.subject.isEmpty());
    }
    const MailResult<MailAddress> single = AddressList::parseSingle(text);
    if (single)
        checkAddress(single.value());
    return 0;
}
