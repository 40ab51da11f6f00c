// Typed address lists: whatever is typed, reading it never crashes, and every address it
// accepts is one the mail can carry as it is.
#include "mail/AddressList.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A broken rule stops the run, saying which.
#define check(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);                   \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

void checkAddress(const MailAddress& mailbox)
{
    const QString& address = mailbox.address;
    check(address.count(QLatin1Char('@')) == 1);
    for (const QChar c : address)
        check(c.unicode() > 0x20 && c.unicode() < 0x7f);
    // Already in the form it is sent in, and read the same when typed again on its own.
    check(AddressList::normalizedAddress(address) == address);
    const Result<MailAddress> again = AddressList::parseSingle(address);
    check(again.ok() && again.value().address == address && again.value().name.isEmpty());
    for (const QChar c : mailbox.name)
        check(c != QLatin1Char('\r') && c != QLatin1Char('\n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Result<QList<MailAddress>> list = AddressList::parse(text);
    if (list) {
        for (const MailAddress& mailbox : list.value())
            checkAddress(mailbox);
    } else {
        check(!list.message().isEmpty());
    }
    const Result<MailAddress> single = AddressList::parseSingle(text);
    if (single)
        checkAddress(single.value());
    return 0;
}
