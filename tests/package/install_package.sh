#!/usr/bin/env bash
# Builds the Debian package from the build tree, installs it, starts the installed program
# offscreen on its demo database (Frontwise --self-check: main window up, logos and user guide
# found) and removes it again, checking nothing is left behind.
#
#   install_package.sh BUILD_DIR CPACK
#
# As root, and with no Frontwise package already installed, it is a real `dpkg -i` and
# `dpkg -r`, so dpkg itself checks the dependencies. Otherwise the package is unpacked into a
# throwaway root and each dependency is looked up among the installed packages. Exits 77
# (skipped) where there is no dpkg.
set -euo pipefail

build=$1
cpack=$2
package=frontwise

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v dpkg >/dev/null && command -v dpkg-deb >/dev/null || skip "dpkg is not available"
command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps is not available (dpkg-dev)"

work=$(mktemp -d)
installed_here=no
cleanup() {
    if [ "$installed_here" = yes ]; then
        dpkg -r "$package" >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# dpkg waits for nobody: another install on this machine holds its lock for a while.
dpkg_waiting() {
    local tries=0
    until "$@" 2>"$work/dpkg.err"; do
        if grep -q "lock" "$work/dpkg.err" && [ $tries -lt 60 ]; then
            tries=$((tries + 1))
            sleep 2
            continue
        fi
        cat "$work/dpkg.err" >&2
        return 1
    done
}

echo "== building the package"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack -G DEB failed"
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "$(basename "$deb")"

echo "== contents"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/Frontwise /usr/share/frontwise/practice-demo.sqlite /usr/share/frontwise/lay-terms.txt \
    /usr/share/frontwise/Imagery/Logo_Glasswell.png /usr/share/frontwise/Imagery/Logo_Optivane.png \
    /usr/share/frontwise/Imagery/Logo_Lenstrove.png /usr/share/applications/frontwise.desktop \
    /usr/share/icons/hicolor/128x128/apps/frontwise.png /usr/share/frontwise/docs/user-guide.md \
    /usr/share/frontwise/docs/screenshots/medical-codes.png /usr/share/doc/frontwise/copyright \
    /usr/share/doc/frontwise/changelog.gz; do
    grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
if grep -v '/$' "$work/contents" | grep -Ev '^/usr/(bin/Frontwise|share/(frontwise|applications|icons|doc/frontwise)/)'; then
    fail "the package holds files outside its places (listed above)"
fi

echo "== lintian"
# Debian's own checks of a package: no errors (copyright, changelog, hardening, ...).
if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" 2>&1 | grep -v "root privileges" || true
    lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian finds errors in the package"
else
    echo "lintian is not installed (scripts/install-deps.sh installs it): not run"
fi

echo "== dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends"
for needed in libqt6widgets6 libqt6sql6 libcurl4 libqt6sql6-sqlite libqt6sql6-odbc unixodbc \
    tdsodbc libsqliteodbc; do
    grep -Eq "(^|, *)$needed( |,|$)" <<<"$depends" || fail "Depends does not name $needed"
done

# True when the installed packages satisfy one "a (>= 1) | b" group of Depends.
satisfied() {
    local alternative name relation version status
    IFS='|' read -ra alternatives <<<"$1"
    for alternative in "${alternatives[@]}"; do
        read -r name relation version <<<"$(sed -E 's/[()]/ /g' <<<"$alternative")"
        name=${name%%:*}
        status=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null || true)
        [[ $status == "install ok installed "* ]] || continue
        if [ -z "${relation:-}" ] ||
            dpkg --compare-versions "${status##* }" "$relation" "$version"; then
            return 0
        fi
    done
    return 1
}

settings="$work/frontwise.ini"
: >"$settings"
self_check() {
    (cd / && env QT_QPA_PLATFORM=offscreen FRONTWISE_SETTINGS="$settings" "$1" --self-check) \
        >"$work/check.out" 2>&1 || { cat "$work/check.out" >&2; fail "the self-check failed"; }
    cat "$work/check.out"
    grep -q "self-check passed" "$work/check.out" || fail "the self-check did not pass"
    grep -q "3 of 3 logos from $2/Imagery" "$work/check.out" ||
        fail "the logos were not read from $2/Imagery"
    grep -q "demo database $2/practice-demo.sqlite" "$work/check.out" ||
        fail "the demo database was not read from $2"
    grep -q "user guide $2/docs/user-guide.md with" "$work/check.out" ||
        fail "the user guide was not read from $2/docs"
}

status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
if [ "$(id -u)" -eq 0 ] && [[ $status != *" installed" ]]; then
    echo "== installing with dpkg -i"
    installed_here=yes
    dpkg_waiting dpkg -i "$deb" >/dev/null || fail "dpkg -i failed (unmet dependencies?)"
    self_check /usr/bin/Frontwise /usr/share/frontwise

    echo "== removing with dpkg -r"
    dpkg_waiting dpkg -r "$package" >/dev/null || fail "dpkg -r failed"
    installed_here=no
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status != *" installed" && $status != *"config-files" ]] ||
        fail "dpkg still lists $package: $status"
    left=()
    while read -r path; do
        case "$path" in
        */) [[ $path == /usr/share/frontwise/* ]] && [ -e "$path" ] && left+=("$path") ;;
        *) [ -e "$path" ] && left+=("$path") ;;
        esac
    done <"$work/contents"
    [ ! -e /usr/share/frontwise ] || left+=(/usr/share/frontwise)
    [ ${#left[@]} -eq 0 ] || fail "removing the package left behind: ${left[*]}"
else
    echo "== unpacking into a throwaway root (not root, or $package already installed)"
    IFS=',' read -ra groups <<<"$depends"
    for group in "${groups[@]}"; do
        satisfied "$group" || fail "dependency not installed: $group"
    done
    dpkg -x "$deb" "$work/root"
    self_check "$work/root/usr/bin/Frontwise" "$work/root/usr/share/frontwise"
fi
echo "== passed"
