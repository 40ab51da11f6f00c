#!/usr/bin/env bash
# Builds, once, the Windows (x86_64-w64-mingw32) libraries Frontwise is made of — Qt base, SQLite,
# libcurl with Schannel and QtKeychain — from Debian's source packages, into a cache folder outside
# the work tree. The folder is named by a key computed from what goes into the build: the exact
# source package versions, each part's options and patches below, the compiler and its version,
# the host's Qt tools and the target. Rewording this script keeps the key; changing what is built
# makes a new one. A finished toolchain packs into one archive that another machine restores in
# seconds instead of building it for hours.
#
#   windows-toolchain.sh                restore an archive of the key found in a folder named in
#                                       FRONTWISE_WINDOWS_ARCHIVES (colon-separated), else build;
#                                       print the folder on the last line
#   windows-toolchain.sh --key          print the key
#   windows-toolchain.sh --prefix       print the folder it would use, build nothing
#   windows-toolchain.sh --check        exit 0 only if that folder is complete
#   windows-toolchain.sh --find-archive print the archive of the key in FRONTWISE_WINDOWS_ARCHIVES
#   windows-toolchain.sh --pack DIR     write DIR/frontwise-windows-toolchain-<key>.tar.zst and its
#                                       .sha256 (sha256sum format) from the complete folder
#   windows-toolchain.sh --restore FILE check FILE against its .sha256 and the key, then unpack it
#                                       as the cache folder; the cache is left as it was otherwise
#
# FRONTWISE_WINDOWS_BUILD=never makes the default action stop (exit 3) where it would build.
# Expects the packages scripts/test-windows.sh installs (mingw-w64, the host's Qt tools, dpkg-dev,
# tcl, zstd) and a deb-src entry for `apt-get source`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${FRONTWISE_WINDOWS_CACHE:-/var/cache/frontwise-windows}"
jobs="${FRONTWISE_WINDOWS_JOBS:-2}"
triplet=x86_64-w64-mingw32
toolchain_file="$root/cmake/mingw-w64-x86_64.cmake"
source_packages=(qt6-base sqlite3 curl qtkeychain)
next_release=trixie
archive_prefix=frontwise-windows-toolchain-

# --- what goes in (all of it is hashed into the key) ----------------------------------------
# Raise this when a build step changes in a way the data below does not show.
recipe_revision=1

# SQLite: the amalgamation compiled as a DLL with Debian's own options.
sqlite_flags=(-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_FTS5
    -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY
    -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ENABLE_JSON1 -DSQLITE_THREADSAFE=1)

# Only what Frontwise and its tests load. Debian's tarball lacks Qt's own SQLite (the one above is
# used) and wintab.h (so no tablet events); with OpenGL off, the dynamic OpenGL loader goes too.
# Direct2D stays on: Qt 6.4 builds its DirectWrite fonts, which the windows platform uses, only
# with it. FreeType stays too: without it there is no offscreen platform, which the tests and
# the self-check run on. D-Bus runs only on Linux; Network is there for the tests' loopback
# peers only, so without TLS or TUIO touch; the one picture read at run time is a JPEG, so no
# GIF or ICO plugin.
qt_options=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF -DFEATURE_pkg_config=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
    -DFEATURE_system_sqlite=ON
    -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_sql_odbc=ON -DFEATURE_sql_psql=OFF
    -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF
    -DFEATURE_sql_db2=OFF -DFEATURE_sql_mimer=OFF
    -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_network=ON -DFEATURE_concurrent=ON
    -DFEATURE_testlib=ON -DFEATURE_dbus=OFF -DFEATURE_dbus_linked=OFF
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF
    -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_openssl=OFF -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF
    -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_androiddeployqt=OFF
    -DFEATURE_jpeg=ON -DFEATURE_png=ON -DFEATURE_offscreen=ON
    -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_ssl=OFF -DFEATURE_schannel=OFF
    -DFEATURE_tuiotouch=OFF)

curl_options=(-DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF
    -DBUILD_TESTING=OFF -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=OFF
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF
    -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_DISABLE_LDAP=ON
    -DENABLE_UNICODE=ON
    -DCURL_DISABLE_DICT=ON -DCURL_DISABLE_FILE=ON -DCURL_DISABLE_FTP=ON -DCURL_DISABLE_GOPHER=ON
    -DCURL_DISABLE_IMAP=ON -DCURL_DISABLE_MQTT=ON -DCURL_DISABLE_POP3=ON -DCURL_DISABLE_RTSP=ON
    -DCURL_DISABLE_SMB=ON -DCURL_DISABLE_TELNET=ON -DCURL_DISABLE_TFTP=ON)

qtkeychain_options=(-DBUILD_WITH_QT6=ON
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DBUILD_TRANSLATIONS=OFF -DBUILD_TEST_APPLICATION=OFF -DBUILD_SHARED_LIBS=ON)
# QtKeychain gives every Windows compiler MSVC's /utf-8, which GCC takes for a file name; GCC
# reads its sources as UTF-8 anyway. (file, sed expression)
qtkeychain_patch=(qtkeychain/CMakeLists.txt 's| /utf-8||')

# The .dsc names carry the exact versions apt-get source will fetch.
source_versions() {
    apt-get source --print-uris -qq "${source_packages[@]}" 2>/dev/null |
        grep -o "[^/' ]*\.dsc'" | tr -d "'" | sort
}

# The toolchain file's settings without its comments, so only what it sets counts.
toolchain_settings() {
    sed -e 's/^[[:space:]]*#.*//' -e '/^[[:space:]]*$/d' "$toolchain_file"
}

toolchain_key() {
    local versions compiler
    versions="$(source_versions)"
    if [ "$(printf '%s\n' "$versions" | grep -c '\.dsc$')" -ne "${#source_packages[@]}" ]; then
        echo "windows-toolchain: apt-get source cannot see all of ${source_packages[*]}" \
            "(is there a deb-src entry, and has apt-get update run?)" >&2
        return 1
    fi
    if ! compiler="$("$triplet-g++-posix" -dumpfullversion 2>/dev/null)"; then
        echo "windows-toolchain: no $triplet-g++-posix (install g++-mingw-w64-x86-64-posix)" >&2
        return 1
    fi
    {
        echo "recipe $recipe_revision target $triplet next-release $next_release"
        printf '%s\n' "$versions"
        echo "compiler $compiler"
        dpkg-query -W -f='${Package} ${Version}\n' mingw-w64-x86-64-dev qt6-base-dev-tools
        toolchain_settings
        # One line per option, each array under its name, so moving a word between arrays counts.
        local part
        for part in sqlite_flags qt_options curl_options qtkeychain_options qtkeychain_patch; do
            local -n options="$part"
            echo "[$part]"
            printf '%s\n' "${options[@]}"
        done
    } | sha256sum | cut -c1-16
}

key="$(toolchain_key)"
prefix="$cache/$key"
archive_name="$archive_prefix$key.tar.zst"

# The archive of this key in the folders FRONTWISE_WINDOWS_ARCHIVES names, with its checksum.
find_archive() {
    local dir
    local -a dirs
    IFS=: read -r -a dirs <<<"${FRONTWISE_WINDOWS_ARCHIVES:-}"
    for dir in "${dirs[@]}"; do
        if [ -n "$dir" ] && [ -f "$dir/$archive_name" ] && [ -f "$dir/$archive_name.sha256" ]; then
            echo "$dir/$archive_name"
            return 0
        fi
    done
    return 1
}

pack() {
    local dir="$1"
    if [ ! -f "$prefix/.complete" ]; then
        echo "windows-toolchain: nothing to pack: $prefix is not a complete toolchain" >&2
        return 1
    fi
    mkdir -p "$dir"
    local partial="$dir/.$archive_name.partial"
    # The folder as the script leaves it; written aside and renamed, so no half archive is seen.
    tar -C "$cache" -cf - "$key" | zstd -q -19 -T"$jobs" -o "$partial" -f
    mv -f "$partial" "$dir/$archive_name"
    (cd "$dir" && sha256sum "$archive_name" >"$archive_name.sha256")
    echo "$dir/$archive_name"
}

refuse() {
    echo "windows-toolchain: refusing $1: $2; the cache is left as it was" >&2
    exit 2
}

# Paths inside the toolchain (Qt's .prl/.pri/.pc files, curl-config) name the folder it was built
# in; a toolchain restored elsewhere gets them rewritten to where it now is.
relocate() {
    local dir="$1" from="$2" to="$3"
    [ "$from" != "$to" ] || return 0
    grep -rlIF --null -- "$from" "$dir" | xargs -0 -r sed -i "s|$from|$to|g"
}

restore() {
    local file="$1" name sums expected actual
    name="${file##*/}"
    [ -f "$file" ] || refuse "$file" "no such file"
    case "$name" in
    "$archive_prefix"*.tar.zst) ;;
    *) refuse "$file" "not named $archive_prefix<key>.tar.zst" ;;
    esac
    local archive_key="${name#"$archive_prefix"}"
    archive_key="${archive_key%.tar.zst}"
    [ "$archive_key" = "$key" ] ||
        refuse "$file" "it holds the toolchain $archive_key, and this checkout needs $key (a different recipe, compiler or source version)"
    sums="$file.sha256"
    [ -f "$sums" ] || refuse "$file" "no checksum file $sums beside it"
    expected="$(awk -v n="$name" '$2 == n || $2 == "*" n { print $1 }' "$sums")"
    [ -n "$expected" ] || refuse "$file" "$sums has no line for $name"
    actual="$(sha256sum <"$file" | cut -d' ' -f1)"
    [ "$actual" = "$expected" ] ||
        refuse "$file" "its checksum does not match $sums (damaged or cut off)"
    if [ -f "$prefix/.complete" ]; then
        echo "windows-toolchain: $prefix is already complete; nothing restored" >&2
        echo "$prefix"
        return 0
    fi
    mkdir -p "$cache"
    local tmp
    tmp="$(mktemp -d "$cache/.restore-$key.XXXXXX")"
    # shellcheck disable=SC2064 # the folder is known now
    trap "rm -rf '$tmp'" EXIT
    if ! { zstd -q -d -c "$file" | tar -x -C "$tmp"; } 2>"$tmp.log"; then
        local why
        why="$(head -n3 "$tmp.log")"
        rm -f "$tmp.log"
        refuse "$file" "it does not unpack (damaged or cut off): $why"
    fi
    rm -f "$tmp.log"
    local found
    found="$(find "$tmp" -mindepth 1 -maxdepth 1 -printf '%f\n')"
    [ "$found" = "$key" ] || refuse "$file" "it holds '$found' where the folder $key should be"
    [ -f "$tmp/$key/.complete" ] || refuse "$file" "it holds an incomplete toolchain (no .complete)"
    if [ -f "$tmp/$key/.prefix" ]; then
        relocate "$tmp/$key" "$(cat "$tmp/$key/.prefix")" "$prefix"
    fi
    echo "$prefix" >"$tmp/$key/.prefix"
    # A stopped build's partial folder makes way; the complete one appears in one rename.
    if [ -e "$prefix" ]; then
        mv "$prefix" "$tmp/stale"
    fi
    mv "$tmp/$key" "$prefix"
    touch "$prefix/.complete"
    echo "windows-toolchain: restored $prefix from $file" >&2
    echo "$prefix"
}

case "${1:-}" in
--key)
    echo "$key"
    exit 0
    ;;
--prefix)
    echo "$prefix"
    exit 0
    ;;
--check)
    test -f "$prefix/.complete"
    exit
    ;;
--find-archive)
    find_archive
    exit
    ;;
--pack)
    [ -n "${2:-}" ] || { echo "usage: $0 --pack DIR" >&2; exit 64; }
    pack "$2"
    exit
    ;;
--restore)
    [ -n "${2:-}" ] || { echo "usage: $0 --restore FILE" >&2; exit 64; }
    restore "$2"
    exit
    ;;
"") ;;
*)
    echo "usage: $0 [--key | --prefix | --check | --find-archive | --pack DIR | --restore FILE]" >&2
    exit 64
    ;;
esac

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
if archive="$(find_archive)"; then
    restore "$archive"
    exit
fi
if [ "${FRONTWISE_WINDOWS_BUILD:-}" = never ]; then
    echo "windows-toolchain: no toolchain $key here and no archive of it in" \
        "FRONTWISE_WINDOWS_ARCHIVES (${FRONTWISE_WINDOWS_ARCHIVES:-unset}); not building" >&2
    exit 3
fi

work="$cache/work-$key"
mkdir -p "$work/src" "$prefix"
log() { echo "windows-toolchain: $(date -u +%H:%M:%S) $*" >&2; }
export FRONTWISE_WINDOWS_PREFIX="$prefix"
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DFRONTWISE_WINDOWS_PREFIX="$prefix"
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix")
build() { nice -n 15 cmake --build "$1" --parallel "$jobs"; }

# Each step leaves a stamp, so a run that was stopped goes on where it was.
step() {
    local name="$1"
    shift
    if [ -f "$work/$name.done" ]; then
        return 0
    fi
    log "$name"
    local began
    began=$(date +%s)
    "$@"
    echo "$name $(($(date +%s) - began))" >>"$work/seconds"
    touch "$work/$name.done"
}

# Fetches and unpacks (with Debian's patches) one source package, once, and prints its folder.
source_dir() {
    local dir
    dir="$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n1)"
    if [ -z "$dir" ]; then
        if ! (cd "$work/src" && apt-get source -qq "$1" >/dev/null 2>"$work/src/$1.log"); then
            next_release_source "$1" || true
        fi
        dir="$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n1)"
    fi
    if [ -z "$dir" ]; then
        echo "windows-toolchain: no source for $1:" >&2
        cat "$work/src/$1.log" >&2
        return 1
    fi
    echo "$dir"
}

# Some mirrors answer 404 for a bookworm source tarball (qtkeychain's, here). The next Debian
# release's tarball of the same library is asked for instead, through apt with a private list
# of that release's sources, so the machine's own apt setup is left as it is.
next_release_source() {
    local package="$1" apt="$cache/apt-$next_release"
    log "$package: bookworm's source cannot be fetched here, taking $next_release's"
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache" "$work/tarballs-$package"
    printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: $next_release" \
        "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" \
        >"$apt/parts/$next_release.sources"
    local options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/parts"
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
    apt-get "${options[@]}" update -qq >>"$work/src/$package.log" 2>&1
    # Debian's packaging files may be missing too; the upstream tarball is what is built.
    (cd "$work/tarballs-$package" &&
        apt-get "${options[@]}" source --download-only -qq "$package") >>"$work/src/$package.log" 2>&1 || true
    local tarball version
    tarball="$(find "$work/tarballs-$package" -name "${package}_*.orig.tar.*" ! -name "*.asc" | head -n1)"
    if [ -z "$tarball" ]; then
        return 1
    fi
    version="${tarball##*/"${package}"_}"
    version="${version%%.orig.tar.*}"
    mkdir -p "$work/src/$package-$version"
    tar -xf "$tarball" -C "$work/src/$package-$version" --strip-components=1
}

# Debian ships SQLite as its full source tree; the single-file amalgamation is generated from it
# with the host's compiler and tclsh, then compiled as a DLL for Windows.
build_sqlite() {
    local src out="$work/sqlite"
    src="$(source_dir sqlite3)"
    mkdir -p "$out"
    (cd "$out" && "$src/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
    mkdir -p "$prefix/bin" "$prefix/lib" "$prefix/include"
    nice -n 15 "$triplet-gcc-posix" "${sqlite_flags[@]}" -shared "$out/sqlite3.c" -o "$prefix/bin/sqlite3.dll" \
        -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a" -static-libgcc
    cp "$out/sqlite3.h" "$out/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
        cp "$out/sqlite3.h" "$prefix/include/"
}

build_qt() {
    local src
    src="$(source_dir qt6-base)"
    cmake -S "$src" -B "$work/qtbase" "${cross[@]}" "${qt_options[@]}" \
        -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.dll.a" \
        >"$work/qtbase-configure.log"
    build "$work/qtbase"
    cmake --install "$work/qtbase" >/dev/null
}

build_curl() {
    local src
    src="$(source_dir curl)"
    cmake -S "$src" -B "$work/curl" "${cross[@]}" "${curl_options[@]}" >"$work/curl-configure.log"
    build "$work/curl"
    cmake --install "$work/curl" >/dev/null
}

build_qtkeychain() {
    local src
    src="$(source_dir qtkeychain)"
    sed -i "${qtkeychain_patch[1]}" "$src/${qtkeychain_patch[0]}"
    cmake -S "$src" -B "$work/qtkeychain" "${cross[@]}" "${qtkeychain_options[@]}" \
        >"$work/qtkeychain-configure.log"
    build "$work/qtkeychain"
    cmake --install "$work/qtkeychain" >/dev/null
}

step sqlite build_sqlite
step qtbase build_qt
step curl build_curl
step qtkeychain build_qtkeychain

# What each part took, and in all, kept with the toolchain (a stopped run's parts included).
cp "$work/seconds" "$prefix/.build-times"
elapsed=$(awk '{ sum += $2 } END { print sum }' "$work/seconds")
log "done: $((elapsed / 60)) min $((elapsed % 60)) s of building, in $prefix"
printf '%s\n' "$elapsed" >"$prefix/.build-seconds"
echo "$prefix" >"$prefix/.prefix"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
