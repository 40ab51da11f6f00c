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

# shellcheck source=scripts/apt.sh
source "$(dirname "${BASH_SOURCE[0]}")/apt.sh"
apt_install_missing "${packages[@]}"
