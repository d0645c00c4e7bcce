#!/usr/bin/env bash
# ksvmgr and ksvctl: start the service in a private runtime and data folder,
# add, open, inspect and close ports, and watch the service end by itself.
set -euo pipefail
build=${KSV_BUILD_DIR:?set KSV_BUILD_DIR to a build folder}
out=${KSV_DEMO_OUT:-$(mktemp -d)}
# The runtime folder stays short: socket paths are limited to 107 bytes.
work=$(mktemp -d -t ksvdemo.XXXXXX)
trap 'rm -rf "$work"' EXIT
exec > >(tee "$out/10-ksvmgr.txt") 2>&1
export XDG_RUNTIME_DIR=$work/run KSVMGR_DRIVE_C=$work/drive_c
mkdir -p "$XDG_RUNTIME_DIR" "$KSVMGR_DRIVE_C/WINDOWS"
printf '[windows]\r\ndevice=Color Laser,TAVDRV,LPT2:\r\n' >"$KSVMGR_DRIVE_C/WINDOWS/WIN.INI"

# A refused request exits with 1; the demo shows that and goes on.
ksvctl() {
    echo "\$ ksvctl $*"
    local status=0
    "$build/bin/ksvctl" "$@" | sed 's/^/    /' || status=$?
    [[ $status -eq 0 ]] || echo "    (exit status $status)"
}

echo "\$ ksvctl enumport   (before the service runs)"
"$build/bin/ksvctl" enumport 2>&1 | sed 's/^/    /' || true

"$build/bin/ksvmgr" &
service=$!
for _ in $(seq 100); do
    "$build/bin/ksvctl" getwatch 0 >/dev/null 2>&1 && break
    sleep 0.05
done
echo "ksvmgr runs as process $service"

ksvctl enumport
ksvctl addport 192.168.10.20
ksvctl addport LPT1:
ksvctl geterror 0
ksvctl enumport
ksvctl open 192.168.10.20
ksvctl portinfo 1
ksvctl setlog 1 --log 'C:\WINDOWS\SYSTEM\NET.LOG' --backup 'C:\WINDOWS\SYSTEM\NET.BAK' --limit 65536
ksvctl getlog 1
ksvctl manopen
ksvctl getwatch 2
ksvctl portinfo -1
ksvctl manerror set 6
ksvctl manerror get
ksvctl deleteport 192.168.10.20
ksvctl geterror 0
ksvctl manclose
ksvctl close 0x10001

for _ in $(seq 100); do
    kill -0 "$service" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$service" 2>/dev/null; then
    echo "ksvmgr is still running" >&2
    kill "$service"
    exit 1
fi
wait "$service" && echo "ksvmgr ended by itself after the last close (exit code $?)"
echo "\$ ksvctl enumport"
"$build/bin/ksvctl" enumport 2>&1 | sed 's/^/    /' || true
echo "this transcript: $out/10-ksvmgr.txt"
