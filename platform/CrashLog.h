#pragma once

#include <atomic>

// A program that crashes leaves a word in its log: on Linux the signal and a backtrace, on
// Windows the exception's code and address. The handler writes to a descriptor the log opened
// before (it can safely do little else), then lets the crash go on as it would have: the
// process ends by the same signal, with core dumps still off (CrashDumps).
namespace CrashLog {

// `descriptor`: the log file's, read at the moment of the crash (LogFile::descriptor()); it
// must outlive the handlers. Called once, early in main.
void install(const std::atomic_int* descriptor);
// Before the descriptor's log goes: a crash after it (in the program's last clean-up) writes
// nothing rather than into whatever the descriptor has become.
void forget();

} // namespace CrashLog
