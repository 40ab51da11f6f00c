# shellcheck shell=bash
# Sourced by the scripts that install Debian packages (install-deps.sh, test-windows.sh): apt-get
# as root (through sudo where this is not root), asking nothing, and waiting up to a quarter of
# an hour for another apt or dpkg (an unattended upgrade, a second script) to let go of its lock
# rather than failing at once.

apt_sudo=""
[ "$(id -u)" -eq 0 ] || apt_sudo="sudo"

apt_get() {
    $apt_sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"
}

# The packages named that are not installed, one a line.
apt_missing() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            echo "$package"
    done
}

# Installs those of the packages named that are missing, after updating apt's lists, saying which
# on standard error; does nothing when all are there.
apt_install_missing() {
    local missing
    mapfile -t missing < <(apt_missing "$@")
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing: ${missing[*]}" >&2
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
}
