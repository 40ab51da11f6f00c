#!/usr/bin/env bash
# Installs the Debian packages Frontwise needs to build, run and test, skipping those present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config lld
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-odbc
    libcurl4-openssl-dev unixodbc unixodbc-dev tdsodbc libsqliteodbc odbc-postgresql
    qtkeychain-qt6-dev libsecret-1-0
    fonts-dejavu-core
    # the Debian package and its test (cpack -G DEB runs dpkg-shlibdeps, which needs file;
    # lintian checks the package)
    dpkg-dev file lintian
    # the sanitizer build and the fuzz targets (libFuzzer is in clang's runtime package)
    clang libclang-rt-dev
    # test peers and tools
    python3 python3-aiosmtpd openssl postgresql xvfb xauth
    # tsql, to try the TDS peer (tests/support/tds_server.py) by hand
    freetds-bin
    dbus-daemon gnome-keyring
    # the Windows toolchain's archive (packed and restored by its test)
    zstd
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
