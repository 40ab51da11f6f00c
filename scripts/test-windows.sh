#!/usr/bin/env bash
# The Windows build, made and tested here on Debian: installs what it needs, builds the Windows
# toolchain once (scripts/windows-toolchain.sh, cached outside the work tree), cross-builds
# Frontwise, its tests and its installer with the windows-mingw preset, and runs them under
# Wine on a virtual display:
#   1. the test suite (GUI tests offscreen; the tests on a PostgreSQL peer against clusters a
#      keeper makes on this host, reached through Wine's ODBC; each test that cannot run under
#      Wine says why);
#   2. Frontwise.exe --self-check from the build folder;
#   3. the NSIS installer, installed silently (/S) into a new Wine prefix, the installed
#      program's self-check (with nothing but what the installer put there), and a silent
#      uninstall that must leave no file behind.
# Arguments go to ctest (e.g. -R core/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FRONTWISE_WINDOWS_BUILD_DIR:-$root/build-windows-mingw}"
started=$(date +%s)
step() { echo "== $(date -u +%H:%M:%S) $*"; }
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# --- what this needs from Debian ------------------------------------------------------------
packages=(
    cmake ninja-build ccache pkg-config perl python3 tcl dpkg-dev file
    # the compiler (POSIX threads, for std::thread and Qt) and the host's Qt 6.4 tools
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    qt6-base-dev qt6-base-dev-tools
    # running and packaging: Wine, a virtual display, NSIS
    wine wine64 xvfb xauth nsis
    # the PostgreSQL peer, made on this host and reached through Wine's ODBC (which hands the
    # calls to unixODBC and the host's PostgreSQL driver)
    postgresql odbc-postgresql unixodbc
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"; }
# The toolchain is built from Debian's source packages, which apt-get source fetches only with
# a deb-src entry.
if ! apt-get source --print-uris -qq qt6-base 2>/dev/null | grep -q '\.dsc'; then
    step "adding Debian's source packages to apt (deb-src)"
    $sudo tee /etc/apt/sources.list.d/frontwise-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt_get update -qq
elif [ ${#missing[@]} -gt 0 ]; then
    apt_get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
    step "installing ${missing[*]}"
    apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- the toolchain, once --------------------------------------------------------------------
step "Windows toolchain"
prefix="$("$root/scripts/windows-toolchain.sh" | tail -n1)"
[ -f "$prefix/.complete" ] || fail "the Windows toolchain was not built"
echo "toolchain: $prefix (built in $(cat "$prefix/.build-seconds") s when it was made)"
export FRONTWISE_WINDOWS_PREFIX="$prefix"

# --- a virtual display and a Wine prefix of the build's own (the build runs programs too) ---
mkdir -p "$build"
work="$(mktemp -d)"
wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
xvfb_pid=""
keeper_pid=""
# What is already gone is no failure: the run's own outcome stands.
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    [ -z "$keeper_pid" ] || kill "$keeper_pid" 2>/dev/null || true
    for prefix_dir in "$build/wine" "$work/installed"; do
        [ ! -d "$prefix_dir" ] || WINEPREFIX="$prefix_dir" wineserver -k 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
new_prefix() {
    WINEPREFIX="$1" "$wine" wineboot --init >/dev/null 2>&1
    WINEPREFIX="$1" wineserver --wait
}
export WINEPREFIX="$build/wine"
[ -d "$WINEPREFIX" ] || { step "making the build's Wine prefix"; new_prefix "$WINEPREFIX"; }

# --- the cross build ------------------------------------------------------------------------
# ccache (which the build uses where it is installed) is told to hash paths relative to this
# clone, so a fresh clone elsewhere reuses what an earlier one compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
step "configuring and building with the windows-mingw preset"
cmake --preset windows-mingw -B "$build" >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log" >&2; fail "configuring the Windows build failed"; }
nice -n 10 cmake --build "$build" --parallel "${FRONTWISE_WINDOWS_JOBS:-2}"
runner="$build/wine-run"

# --- 1. the tests ---------------------------------------------------------------------------
# The tests on a PostgreSQL peer cannot make one from Windows (initdb and postgres are Linux
# programs): each asks this keeper on the host for a cluster of its own over loopback.
/usr/bin/python3 "$root/tests/support/postgres_keeper.py" \
    "$work/postgres-keeper.port" >"$work/postgres-keeper.log" 2>&1 &
keeper_pid=$!
for _ in $(seq 100); do
    [ -s "$work/postgres-keeper.port" ] && break
    sleep 0.1
done
[ -s "$work/postgres-keeper.port" ] ||
    fail "the PostgreSQL keeper did not start: $(cat "$work/postgres-keeper.log")"
export FRONTWISE_POSTGRES_KEEPER="127.0.0.1:$(cat "$work/postgres-keeper.port")"
# The same keeper runs the mail tests' SMTP server (a Python program) on the host.
export FRONTWISE_SMTP_KEEPER="$FRONTWISE_POSTGRES_KEEPER"

step "the test suite under Wine"
status=0
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --parallel 2 "$@" ||
    status=$?
# Every skip with its reason, whether a whole test or a case inside one.
echo "-- skipped under Wine, and why:"
grep -h -E "^SKIP *: |^SKIP: " "$build/Testing/Temporary/LastTest.log" | sort -u || echo "(none)"
[ $status -eq 0 ] || fail "tests failed under Wine"

# --- 2. the self-check from the build folder ------------------------------------------------
step "Frontwise.exe --self-check from the build folder"
"$runner" "$build/bin/Frontwise.exe" --self-check | tee "$work/self-check.out"
grep -q "self-check passed" "$work/self-check.out" || fail "the build folder's self-check failed"

# --- 3. the installer -----------------------------------------------------------------------
step "the NSIS installer"
(cd "$build" && cpack -G NSIS -B "$build/package" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack -G NSIS failed"; }
installer="$(ls -t "$build"/package/Frontwise-*-win64.exe | head -n1)"
echo "installer: $installer"

step "installing silently into a new Wine prefix"
export WINEPREFIX="$work/installed"
new_prefix "$WINEPREFIX"
before="$work/files-before"
find "$WINEPREFIX/drive_c" -type f | sort >"$before"
"$wine" "$installer" /S
wineserver --wait
program_dir="$WINEPREFIX/drive_c/Program Files/Frontwise"
[ -d "$program_dir" ] || fail "nothing was installed in C:\\Program Files\\Frontwise"
for file in bin/Frontwise.exe bin/platforms/qwindows.dll bin/sqldrivers/qsqlite.dll \
    bin/sqldrivers/qsqlodbc.dll bin/imageformats/qjpeg.dll bin/Qt6Core.dll bin/sqlite3.dll \
    bin/libstdc++-6.dll bin/libwinpthread-1.dll bin/practice-demo.sqlite bin/lay-terms.txt bin/docs/user-guide.md \
    Uninstall.exe; do
    # Windows file names are case-blind; the install step may write a DLL's name in lowercase.
    find "$program_dir" -ipath "$program_dir/$file" -type f | grep -q . ||
        fail "the installer did not install $file"
done
ls "$program_dir"/bin/libcurl*.dll "$program_dir"/bin/*keychain*.dll >/dev/null ||
    fail "the installer did not install libcurl and QtKeychain"
ls "$program_dir"/bin/Imagery/*.png >/dev/null || fail "the installer did not install the logos"
find "$WINEPREFIX/drive_c" -iname "Frontwise.lnk" | grep -q . || fail "no Start menu entry"

step "the installed program's self-check (no WINEPATH: only what was installed)"
env -u WINEPATH "$wine" "C:\\Program Files\\Frontwise\\bin\\Frontwise.exe" --self-check |
    tee "$work/installed-check.out"
grep -q "self-check passed" "$work/installed-check.out" || fail "the installed self-check failed"

step "uninstalling silently"
"$wine" "C:\\Program Files\\Frontwise\\Uninstall.exe" /S
wineserver --wait
find "$WINEPREFIX/drive_c" -type f | sort >"$work/files-after"
left="$(comm -13 "$before" "$work/files-after" | grep -v -E '/(users|windows)/' || true)"
[ -z "$left" ] || fail "the uninstaller left files behind: $left"
[ ! -e "$program_dir" ] || fail "the uninstaller left C:\\Program Files\\Frontwise behind"
if find "$WINEPREFIX/drive_c" -iname "Frontwise.lnk" | grep -q .; then
    fail "the uninstaller left the Start menu entry behind"
fi

echo "Windows build: tests, self-checks, install and uninstall passed in $(($(date +%s) - started)) s"
