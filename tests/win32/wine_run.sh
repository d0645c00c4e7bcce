#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in a private prefix under
# the build folder: no display (the null graphics driver), no network, no
# debug output. The prefix is made on first use.
set -euo pipefail
program=$1
shift
build=${KSV_WIN32_BUILD:-$(cd "$(dirname "$program")/.." && pwd)}
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEARCH=win32
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset DISPLAY WAYLAND_DISPLAY
if [[ ! -f $WINEPREFIX/.ksv-ready ]]; then
    (
        flock 9
        if [[ ! -f $WINEPREFIX/.ksv-ready ]]; then
            wineboot -i >/dev/null 2>&1
            wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
            wineserver -w
            touch "$WINEPREFIX/.ksv-ready"
        fi
    ) 9>"$build/wineprefix.lock"
fi
exec wine "$program" "$@"
