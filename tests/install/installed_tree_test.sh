#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds a C program through
# pkg-config and a C++ program through find_package against it, and runs
# them: the libraries in process, and the C program against ksvmgr and
# printersim started from the installed tree.
#   installed_tree_test.sh BUILD_DIR SOURCE_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
build=$1 source=$2 cc=$3 cxx=$4
here=$(dirname "$0")
# Short: the runtime folder's socket paths are limited to 107 bytes.
work=$(mktemp -d -t ksvinst.XXXXXX)
. "$here/service_run.sh"
trap 'status=$?; stop_service; rm -rf "$work"; exit $status' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/ksvmgr bin/ksvctl bin/printersim bin/rastenc bin/wmkdraw bin/lptquery \
         libexec/ksv/ksvmgr libexec/ksv/liblptbidi.so libexec/ksv/libwdxc7.so \
         libexec/ksv/wdxmodels.txt include/ksv/rastenc32.h include/ksv/ksvclient.h \
         lib/libwmkdraw32.so.1 lib/cmake/ksv/ksvConfig.cmake lib/pkgconfig/ksvclient.pc \
         lib/systemd/user/ksvmgr.service share/doc/ksv/LICENSE share/doc/ksv/CHANGELOG.md; do
    [[ -e $prefix/$f ]] || { echo "not installed: $f" >&2; exit 1; }
done
[[ -L $prefix/bin/ksvmgr ]] || { echo "bin/ksvmgr is not a link" >&2; exit 1; }
grep -qx "ExecStart=$prefix/bin/ksvmgr" "$prefix/lib/systemd/user/ksvmgr.service"

# C through pkg-config, the flags exactly as a third party would take them.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
read -ra flags <<<"$(pkg-config --cflags --libs ksv-rastenc32 ksv-dibops32 ksv-wmkdraw32 ksv-win32 ksvclient)"
"$cc" -std=c99 -Wall -Wextra -Wpedantic -Werror -o "$work/outside_client" \
    "$here/outside_client.c" "${flags[@]}" -Wl,-rpath,"$prefix/lib"

# C++ through find_package.
cmake -S "$here/cxx_consumer" -B "$work/cxx" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cxx" >/dev/null
"$work/cxx/outside_cxx"

start_service "$prefix/bin" "$work"
"$work/outside_client" LPT1: 44 127.0.0.9
