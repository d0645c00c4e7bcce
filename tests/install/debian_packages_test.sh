#!/usr/bin/env bash
# Makes the Debian packages of the build, checks their contents and declared
# dependencies, unpacks them into a temporary root and runs ksvmgr and ksvctl
# from there against printersim.
#   debian_packages_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(dirname "$0")
work=$(mktemp -d -t ksvdeb.XXXXXX)
. "$here/service_run.sh"
trap 'status=$?; stop_service; rm -rf "$work"; exit $status' EXIT
failed=0
fail() {
    echo "$*" >&2
    failed=1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb() { echo "$work/packages/${1}_${version}_$(dpkg --print-architecture).deb"; }

# PACKAGE PATH...: each path is in the package's contents.
contains() {
    local package=$1
    shift
    dpkg-deb -c "$(deb "$package")" | awk '{print $6}' >"$work/$package.list"
    for path in "$@"; do
        grep -qxF "./usr/$path" "$work/$package.list" || fail "$package lacks /usr/$path"
    done
}
contains libksv1 lib/librastenc32.so.1.0.0 lib/libdibops32.so.1 lib/libwmkdraw32.so.1.0.0 \
    lib/libksvwin32.so.1 lib/libksvclient.so.1
contains libksv-dev include/ksv/rastenc32.h include/ksv/dibops32.h include/ksv/wmkdraw32.h \
    include/ksv/ksvclient.h include/ksv/ksvwin32.h include/ksv/ksv.h lib/librastenc32.so \
    lib/libksvclient.so lib/libksvwin32.so lib/pkgconfig/ksv-wmkdraw32.pc lib/pkgconfig/ksv-win32.pc lib/cmake/ksv/ksvConfig.cmake
contains ksv bin/ksvmgr bin/ksvctl bin/printersim bin/rastenc bin/rastdec bin/wmkdraw bin/lptquery lib/cups/backend/ksv \
    libexec/ksv/ksvmgr libexec/ksv/liblptbidi.so libexec/ksv/libwdxc7.so \
    libexec/ksv/wdxmodels.txt lib/systemd/user/ksvmgr.service share/man/man1/ksvmgr.1 \
    share/man/man1/ksvctl.1 share/doc/ksv/LICENSE share/doc/ksv/CHANGELOG.md
# Link names belong to the development package alone.
grep -q 'lib/librastenc32.so$' "$work/libksv1.list" && fail "libksv1 holds a link name"

# PACKAGE PATTERN...: each extended regular expression matches its Depends.
depends() {
    local package=$1 field
    shift
    field=$(dpkg-deb -f "$(deb "$package")" Depends)
    for pattern in "$@"; do
        grep -qE "$pattern" <<<"$field" || fail "$package: Depends '$field' lacks $pattern"
    done
}
depends libksv1 'libc6 \(>=' 'libstdc\+\+6' 'libcairo2' 'libfreetype6' 'libfontconfig1'
depends libksv-dev "libksv1 \\(= $version\\)"
depends ksv "libksv1 \\(= $version\\)" 'libc6 \(>=' 'libpng16'

root=$work/root
for package in libksv1 libksv-dev ksv; do
    dpkg-deb -x "$(deb "$package")" "$root"
done
grep -qx 'ExecStart=/usr/bin/ksvmgr' "$root/usr/lib/systemd/user/ksvmgr.service" ||
    fail "the unit does not start /usr/bin/ksvmgr"

start_service "$root/usr/bin" "$work"
ctl() { "$root/usr/bin/ksvctl" "$@"; }
ctl open LPT1 >"$work/open.txt" || fail "ksvctl open LPT1: $(cat "$work/open.txt")"
ctl setwatch 0 200 >/dev/null || fail "ksvctl setwatch"
ctl prninfo 0 --wait 5000 >"$work/prninfo.txt" || fail "ksvctl prninfo"
grep -q '^status: 44\b' "$work/prninfo.txt" || fail "unpacked tree: $(head -3 "$work/prninfo.txt")"
exit $failed
