#pragma once

// Passwords live in the program's memory while it runs: a core file or crash dump with that
// memory would hand them to whoever reads it. Called first thing in main.
namespace CrashDumps {

// Linux: the process becomes non-dumpable (no core file, no ptrace by other users). Windows:
// error reporting leaves the heap out of any crash dump and shows no crash dialog.
void keepMemoryOut();

} // namespace CrashDumps
