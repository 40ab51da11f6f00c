#!/usr/bin/env bash
# The Windows build, made and tested here on Debian: installs what it needs, builds the Windows
# toolchain once (scripts/windows-toolchain.sh, cached outside the work tree), cross-builds
# Frontwise, its tests and its installer with the windows-mingw preset, and runs them under
# Wine on a virtual display:
#   1. the test suite (GUI tests offscreen; the tests on a PostgreSQL peer against clusters a
#      keeper makes on this host, reached through Wine's ODBC, and those on the TDS peer, which
#      the keeper runs too, through Wine's ODBC and the host's FreeTDS; each test that cannot
#      run under Wine says why);
#   2. Frontwise.exe --self-check from the build folder;
#   3. the NSIS installers: this version's, signed with a certificate made for the run and
#      checked with osslsigncode, and one numbered one lower (unsigned, saying so); the older
#      installed silently (/S) into a new Wine prefix, the user's data made beside it, the newer
#      installed over it (one entry, one Start-menu entry, the data kept), the installed
#      program's self-check (with nothing but what the installer put there), a silent uninstall
#      that leaves no file or key behind but the user's data, and one with /REMOVEDATA that
#      removes that too.
# The toolchain comes from an archive of its key where a folder in FRONTWISE_WINDOWS_ARCHIVES
# (colon-separated) holds one, and is built only where none does (FRONTWISE_WINDOWS_BUILD=never:
# say SKIPPED instead). A failed run ends naming the step that failed.
# Arguments go to ctest (e.g. -R core/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FRONTWISE_WINDOWS_BUILD_DIR:-$root/build-windows-mingw}"
started=$(date +%s)
current_step="getting ready"
step() {
    current_step="$*"
    echo "== $(date -u +%H:%M:%S) $*"
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
report_failure() {
    local status=$?
    if [ $status -ne 0 ]; then
        echo "FAILED at step: $current_step (exit status $status)" >&2
    fi
}
trap report_failure EXIT

# --- what this needs from Debian ------------------------------------------------------------
packages=(
    cmake ninja-build ccache pkg-config perl python3 tcl dpkg-dev file
    # toolchain archives, and signing (a certificate made for the test)
    zstd osslsigncode openssl
    # the compiler (POSIX threads, for std::thread and Qt) and the host's Qt 6.4 tools
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    qt6-base-dev qt6-base-dev-tools
    # running and packaging: Wine, a virtual display, NSIS
    wine wine64 xvfb xauth nsis
    # the PostgreSQL peer, made on this host and reached through Wine's ODBC (which hands the
    # calls to unixODBC and the host's PostgreSQL driver)
    postgresql odbc-postgresql unixodbc
    # FreeTDS's ODBC driver, registered with unixODBC as "FreeTDS", which Wine's ODBC reaches
    # the same way, for the tests on the TDS peer
    tdsodbc
)
# shellcheck source=scripts/apt.sh
source "$root/scripts/apt.sh"
# The toolchain is built from Debian's source packages, which apt-get source fetches only with
# a deb-src entry.
if ! apt-get source --print-uris -qq qt6-base 2>/dev/null | grep -q '\.dsc'; then
    step "adding Debian's source packages to apt (deb-src)"
    $apt_sudo tee /etc/apt/sources.list.d/frontwise-deb-src.sources >/dev/null <<'EOF'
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
fi
step "the Debian packages this needs"
apt_install_missing "${packages[@]}" >/dev/null

# --- the toolchain, once --------------------------------------------------------------------
step "Windows toolchain (key $("$root/scripts/windows-toolchain.sh" --key))"
toolchain_status=0
prefix="$("$root/scripts/windows-toolchain.sh" | tail -n1)" || toolchain_status=$?
if [ $toolchain_status -eq 3 ]; then
    echo "SKIPPED: the Windows build and its tests under Wine: no Windows toolchain" \
        "$("$root/scripts/windows-toolchain.sh" --key) here and no archive of it in" \
        "FRONTWISE_WINDOWS_ARCHIVES; run ./scripts/test-windows.sh once to build it (about 45 min on two cores)," \
        "or put frontwise-windows-toolchain-<key>.tar.zst and its .sha256 in such a folder."
    exit 0
fi
if [ $toolchain_status -ne 0 ] || [ ! -f "$prefix/.complete" ]; then
    fail "the Windows toolchain was not built"
fi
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
    report_failure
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
# winemenubuilder would copy every Start-menu entry an install makes into the host user's menus
# (~/.local/share/applications, ~/.config/menus); the installs here are tests.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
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
# And the TDS peer (tds_server.py), with its SQL Server Browser answer on UDP 127.0.0.1:1434.
export FRONTWISE_TDS_KEEPER="$FRONTWISE_POSTGRES_KEEPER"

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

# --- 3. the installers: signed, upgraded, uninstalled ------------------------------------
# A certificate made for this run signs this version's program and installer (cpack does, given
# FRONTWISE_SIGNING_PKCS12); the older installer is left unsigned and must say so.
step "the NSIS installers: this version, signed, and an older one for the upgrade"
signing="$work/signing"
mkdir -p "$signing"
head -c 24 /dev/urandom | base64 >"$signing/password"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$signing/key.pem" -out "$signing/cert.pem" \
    -days 2 -subj "/CN=Frontwise test signing" -addext "extendedKeyUsage=codeSigning" \
    >"$work/openssl.log" 2>&1 || { cat "$work/openssl.log" >&2; fail "making a test certificate failed"; }
openssl pkcs12 -export -out "$signing/cert.p12" -inkey "$signing/key.pem" -in "$signing/cert.pem" \
    -passout "file:$signing/password" >>"$work/openssl.log" 2>&1 ||
    { cat "$work/openssl.log" >&2; fail "making a test certificate failed"; }
make_installer() { # output folder, then the environment for cpack
    local out="$1"
    shift
    rm -rf "$out"
    (cd "$build" && env "$@" cpack -G NSIS -B "$out" >"$out.log" 2>&1) ||
        { cat "$out.log" >&2; fail "cpack -G NSIS failed"; }
    find "$out" -maxdepth 1 -name "Frontwise-*-win64.exe" | head -n1
}
installer="$(make_installer "$build/package" FRONTWISE_SIGNING_PKCS12="$signing/cert.p12" \
    FRONTWISE_SIGNING_PASSWORD_FILE="$signing/password")"
echo "installer: $installer"
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
verify_signature() {
    osslsigncode verify -CAfile "$signing/cert.pem" -in "$1" >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log" >&2; fail "the signature of $1 does not verify"; }
}
verify_signature "$installer"
echo "signed and verified: the installer"

# The older installer: the same sources numbered one lower (then the build is put back).
[ "${version##*.}" -gt 0 ] || fail "version $version has no lower number to upgrade from"
older_version="${version%.*}.$((${version##*.} - 1))"
cmake -DFRONTWISE_VERSION_PATCH="${older_version##*.}" "$build" >"$work/older.log" 2>&1 &&
    nice -n 10 cmake --build "$build" --target Frontwise >>"$work/older.log" 2>&1 ||
    { cat "$work/older.log" >&2; fail "building version $older_version failed"; }
older_installer="$(make_installer "$build/package-older" FRONTWISE_SIGNING_PKCS12=)"
grep -q "NOT signed" "$build/package-older.log" || fail "an unsigned build does not say so"
cmake -UFRONTWISE_VERSION_PATCH "$build" >>"$work/older.log" 2>&1 &&
    nice -n 10 cmake --build "$build" --target Frontwise >>"$work/older.log" 2>&1 ||
    { cat "$work/older.log" >&2; fail "putting the build back to $version failed"; }
echo "older installer: $older_installer (unsigned, and says so)"

export WINEPREFIX="$work/installed"
new_prefix "$WINEPREFIX"
before="$work/files-before"
find "$WINEPREFIX/drive_c" -type f | sort >"$before"
program_dir="$WINEPREFIX/drive_c/Program Files/Frontwise"
# The registry as Wine keeps it on disk, once its server has written it out.
registry() {
    wineserver --wait
    cat "$WINEPREFIX/system.reg"
}
uninstall_entry() { # the named value in the uninstall entry
    registry | awk -v name="\"$1\"" '
        /^\[/ { inside = ($0 ~ /^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Frontwise\]/) }
        inside && index($0, name "=") == 1 { print substr($0, length(name) + 2) }'
}
install() {
    "$wine" "$1" /S
    wineserver --wait
    [ -d "$program_dir" ] || fail "nothing was installed in C:\\Program Files\\Frontwise"
}

step "installing version $older_version silently into a new Wine prefix"
install "$older_installer"
[ "$(uninstall_entry DisplayVersion)" = "\"$older_version\"" ] ||
    fail "the uninstall entry does not name version $older_version"

# What a user of the older version has made: settings, a saved password, the code memory and a
# local copy of the look-up data, where the program keeps them.
user_dir="$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)"
user_files=(
    "$user_dir/AppData/Roaming/Frontwise/Frontwise.ini"
    "$user_dir/AppData/Local/Frontwise/Frontwise/icd-codes.txt"
    "$user_dir/AppData/Local/Frontwise/Frontwise/lookup-copy-upgrade.sqlite"
)
for file in "${user_files[@]}"; do
    mkdir -p "$(dirname "$file")"
    head -c 4096 /dev/urandom | base64 >"$file"
    cp "$file" "$work/$(basename "$file").kept"
done
credential_tool="$work/wine_credential.exe"
x86_64-w64-mingw32-gcc-posix -O2 -o "$credential_tool" "$root/tests/support/wine_credential.c" ||
    fail "building the credential tool failed"
credential_value="$(head -c 18 /dev/urandom | base64)"
"$wine" "$credential_tool" write "Frontwise/Mail/Password" "$credential_value" ||
    fail "could not save a credential in the Wine prefix"
user_data_kept() {
    local file
    for file in "${user_files[@]}"; do
        cmp -s "$file" "$work/$(basename "$file").kept" || return 1
    done
    "$wine" "$credential_tool" has "Frontwise/Mail/Password" "$credential_value"
}
user_data_gone() {
    local file status=0
    for file in "${user_files[@]}"; do
        [ ! -e "$file" ] || return 1
    done
    "$wine" "$credential_tool" has "Frontwise/Mail/Password" "$credential_value" || status=$?
    [ $status -eq 1 ]
}

step "upgrading: installing version $version over it"
install "$installer"
[ "$(uninstall_entry DisplayVersion)" = "\"$version\"" ] ||
    fail "after the upgrade the uninstall entry does not name version $version"
entries="$(registry | grep -c '^"DisplayName"="Frontwise"' || true)"
[ "$entries" -eq 1 ] || fail "after the upgrade there are $entries Frontwise entries in the installed programs' list"
links="$(find "$WINEPREFIX/drive_c" -iname "Frontwise.lnk" | wc -l)"
[ "$links" -eq 1 ] || fail "after the upgrade there are $links Start-menu entries for Frontwise"
user_data_kept || fail "the upgrade lost the user's settings, password, code memory or local copy"
echo "upgrade: one entry ($version), one Start-menu entry, the user's data kept"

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
verify_signature "$program_dir/bin/Frontwise.exe"
echo "signed and verified: the installed Frontwise.exe"
grep -aq "PerMonitorV2" "$program_dir/bin/Frontwise.exe" || fail "Frontwise.exe carries no manifest"
# The entry Windows' installed programs' list shows.
[ "$(uninstall_entry DisplayIcon)" = '"C:\\Program Files\\Frontwise\\bin\\Frontwise.exe"' ] ||
    fail "the uninstall entry's icon is $(uninstall_entry DisplayIcon)"
uninstall_entry EstimatedSize | grep -q '^dword:0*[1-9a-f]' ||
    fail "the uninstall entry has no size"

step "the installed program's self-check (no WINEPATH: only what was installed)"
env -u WINEPATH "$wine" "C:\\Program Files\\Frontwise\\bin\\Frontwise.exe" --self-check |
    tee "$work/installed-check.out"
grep -q "self-check passed" "$work/installed-check.out" || fail "the installed self-check failed"

uninstalled_cleanly() {
    find "$WINEPREFIX/drive_c" -type f | sort >"$work/files-after"
    local left
    left="$(comm -13 "$before" "$work/files-after" | grep -v -E '/(users|windows)/' || true)"
    [ -z "$left" ] || fail "the uninstaller left files behind: $left"
    [ ! -e "$program_dir" ] || fail "the uninstaller left C:\\Program Files\\Frontwise behind"
    if find "$WINEPREFIX/drive_c" -iname "Frontwise.lnk" | grep -q .; then
        fail "the uninstaller left the Start menu entry behind"
    fi
    if registry | grep -q -i '^\[Software\\\\Frontwise'; then
        fail "the uninstaller left HKLM\\Software\\Frontwise behind"
    fi
    if registry | grep -q '^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Frontwise\]'; then
        fail "the uninstaller left its entry in the installed programs' list"
    fi
}

step "uninstalling silently: the user's data stays"
"$wine" "C:\\Program Files\\Frontwise\\Uninstall.exe" /S
wineserver --wait
uninstalled_cleanly
user_data_kept || fail "uninstalling removed the user's data unasked"

step "installing again, and uninstalling with /REMOVEDATA: the user's data goes too"
install "$installer"
"$wine" "C:\\Program Files\\Frontwise\\Uninstall.exe" /S /REMOVEDATA
wineserver --wait
uninstalled_cleanly
user_data_gone || fail "uninstalling with /REMOVEDATA left the user's data behind"

echo "Windows build: tests, self-checks, signing, install, upgrade and uninstall passed in $(($(date +%s) - started)) s"
