#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs the whole test suite; then builds it
# again with AddressSanitizer and UndefinedBehaviorSanitizer (clang) into build-asan/, runs the
# suite there too, and gives each fuzz target a short run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FRONTWISE_BUILD_DIR:-$root/build}"
asan="${FRONTWISE_ASAN_BUILD_DIR:-$root/build-asan}"
"$root/scripts/install-deps.sh"
# Builds from any clone of the same sources share what ccache has compiled.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# Qt's test library gives every test program the absolute paths of its source and build folders
# (used only to find test data, which these tests do not look up), which would make each clone
# compile every test anew.
export CCACHE_IGNOREOPTIONS="-DQT_TESTCASE_BUILDDIR=* -DQT_TESTCASE_SOURCEDIR=*"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
# Most tests spend their time waiting on their peers (database and mail servers, a keyring), so
# more of them run at once than there are cores.
ctest --test-dir "$build" --output-on-failure --parallel 4 "$@"

# The sanitizer build is the "asan" preset of CMakePresets.json, in $asan.
(cd "$root" && cmake --preset asan -B "$asan" >/dev/null)
cmake --build "$asan" --parallel "$(nproc)"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
# The fuzz runs last a fixed time each whatever the machine, so they run all at once beside the
# suite rather than after it; their report follows the suite's.
fuzz_pid=""
if [ "$#" -eq 0 ]; then
    ctest --test-dir "$asan" --output-on-failure --parallel 8 -R '^fuzz/' >"$asan/fuzz-runs.log" 2>&1 &
    fuzz_pid=$!
fi
# The package test builds and installs a package of the plain build; it has nothing to add here.
suite=0
ctest --test-dir "$asan" --output-on-failure --parallel 3 -E '^(package|fuzz)/' "$@" || suite=$?
fuzz=0
if [ -n "$fuzz_pid" ]; then
    wait "$fuzz_pid" || fuzz=$?
    cat "$asan/fuzz-runs.log"
fi
[ "$suite" -eq 0 ] && [ "$fuzz" -eq 0 ]
