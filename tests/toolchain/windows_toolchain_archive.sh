#!/usr/bin/env bash
# Packs a small stand-in toolchain with scripts/windows-toolchain.sh, restores it into a fresh
# cache, and feeds --restore a wrong, damaged and cut-off archive: each must be refused with its
# reason while the cache stays exactly as it was. The stand-in lives under the real key (which
# needs the cross compiler and Debian's source lists: without them this is skipped).
set -euo pipefail
script="$1/scripts/windows-toolchain.sh"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
check() { # description, then a command that must succeed
    local what="$1"
    shift
    if "$@"; then
        echo "PASS: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}

if ! key="$(FRONTWISE_WINDOWS_CACHE="$tmp/none" "$script" --key 2>"$tmp/key.err")"; then
    echo "SKIP: no toolchain key on this machine: $(cat "$tmp/key.err")"
    exit 77
fi
name="frontwise-windows-toolchain-$key.tar.zst"

# The stand-in: a library, a text file naming the folder it was made in, the completion mark.
made="$tmp/made"
mkdir -p "$made/$key/lib/cmake" "$made/$key/bin"
head -c 200000 /dev/urandom >"$made/$key/bin/Qt6Core.dll"
echo "prefix=$made/$key" >"$made/$key/lib/cmake/paths.txt"
echo "$made/$key" >"$made/$key/.prefix"
touch "$made/$key/.complete"

out="$tmp/archives"
check "--pack writes the archive and a sha256sum file" \
    env FRONTWISE_WINDOWS_CACHE="$made" "$script" --pack "$out"
check "the checksum file is in sha256sum format" \
    bash -c "cd '$out' && sha256sum --quiet -c '$name.sha256'"
check "the archive holds the folder <key>/ with .complete" \
    bash -c "tar --zstd -tf '$out/$name' | grep -qx '$key/.complete'"

fresh="$tmp/fresh"
check "--restore into a fresh cache" \
    env FRONTWISE_WINDOWS_CACHE="$fresh" "$script" --restore "$out/$name"
check "--check accepts the restored toolchain" env FRONTWISE_WINDOWS_CACHE="$fresh" "$script" --check
check "the restored library is byte for byte the packed one" \
    cmp "$made/$key/bin/Qt6Core.dll" "$fresh/$key/bin/Qt6Core.dll"
check "paths inside name the folder it was restored into" \
    grep -qx "prefix=$fresh/$key" "$fresh/$key/lib/cmake/paths.txt"
check "nothing but the toolchain is left in the cache" \
    test "$(find "$fresh" -mindepth 1 -maxdepth 1 | wc -l)" -eq 1

check "the default action restores from FRONTWISE_WINDOWS_ARCHIVES instead of building" \
    env FRONTWISE_WINDOWS_CACHE="$tmp/auto" FRONTWISE_WINDOWS_ARCHIVES="$tmp/nowhere:$out" \
    FRONTWISE_WINDOWS_BUILD=never "$script"
check "--find-archive names it" test "$(FRONTWISE_WINDOWS_ARCHIVES="$out" "$script" --find-archive)" = "$out/$name"
status=0
FRONTWISE_WINDOWS_CACHE="$tmp/none" FRONTWISE_WINDOWS_ARCHIVES="$tmp/nowhere" \
    FRONTWISE_WINDOWS_BUILD=never "$script" >/dev/null 2>&1 || status=$?
check "with no archive and FRONTWISE_WINDOWS_BUILD=never it stops (3) instead of building" \
    test $status -eq 3

# Bad archives, each beside a checksum file, all named as this key's.
bad="$tmp/bad"
mkdir -p "$bad"
bad_archive() { # case name; the archive is made from the good one by the caller
    mkdir -p "$bad/$1"
    echo "$bad/$1/$name"
}
with_checksum() { (cd "${1%/*}" && sha256sum "$name" >"$name.sha256"); }

other="$(bad_archive wrong-key)"
other="${other%/*}/frontwise-windows-toolchain-0000000000000000.tar.zst"
cp "$out/$name" "$other"
(cd "${other%/*}" && sha256sum "${other##*/}" >"${other##*/}.sha256")

damaged="$(bad_archive damaged)"
cp "$out/$name" "$damaged"
cp "$out/$name.sha256" "$damaged.sha256"
printf '\xff\xff\xff\xff' | dd of="$damaged" bs=1 seek=5000 conv=notrunc status=none

cut="$(bad_archive cut-off)"
head -c 30000 "$out/$name" >"$cut"
cp "$out/$name.sha256" "$cut.sha256"

# Cut off before its checksum was taken: only unpacking shows it.
cut_summed="$(bad_archive cut-off-then-summed)"
head -c 30000 "$out/$name" >"$cut_summed"
with_checksum "$cut_summed"

no_sum="$(bad_archive no-checksum)"
cp "$out/$name" "$no_sum"

# A toolchain that was never finished, packed by hand.
mkdir -p "$tmp/unfinished/$key/bin"
touch "$tmp/unfinished/$key/bin/x.dll"
unfinished="$(bad_archive unfinished)"
tar -C "$tmp/unfinished" -cf - "$key" | zstd -q -o "$unfinished"
with_checksum "$unfinished"

# Another folder under this key's name.
mkdir -p "$tmp/renamed/1111111111111111"
touch "$tmp/renamed/1111111111111111/.complete"
renamed="$(bad_archive other-folder)"
tar -C "$tmp/renamed" -cf - 1111111111111111 | zstd -q -o "$renamed"
with_checksum "$renamed"

# The cache each refusal meets: a stopped build's partial folder, which must survive as it is.
cache="$tmp/cache"
mkdir -p "$cache/$key/lib"
echo partial >"$cache/$key/lib/half-built.a"
snapshot() { (cd "$cache" && find . -printf '%p %s %y\n' | sort && find . -type f -exec sha256sum {} + | sort); }
snapshot >"$tmp/before"

while read -r archive reason; do
    status=0
    FRONTWISE_WINDOWS_CACHE="$cache" "$script" --restore "$archive" >"$tmp/out" 2>&1 || status=$?
    what="${archive#"$bad"/}"
    check "$what: refused (exit 2)" test $status -eq 2
    check "$what: says '$reason'" grep -q -- "$reason" "$tmp/out"
    snapshot >"$tmp/after"
    check "$what: the cache is as it was" cmp -s "$tmp/before" "$tmp/after"
done <<LIST
$other this checkout needs $key
$damaged checksum does not match
$cut checksum does not match
$cut_summed does not unpack
$no_sum no checksum file
$unfinished incomplete toolchain
$renamed where the folder $key should be
LIST

check "--check still says the partial toolchain is not there" \
    bash -c "! FRONTWISE_WINDOWS_CACHE='$cache' '$script' --check"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
