#!/usr/bin/env bash
# ksvmgr watching two simulated printers: one on LPT1 (printersim's parallel
# side) and one on the network (printersim's UDP side on a loopback
# address). Both change their status while they are watched; ksvctl shows
# what a client reads, then the ports are closed and the service ends.
set -euo pipefail
build=${KSV_BUILD_DIR:?KSV_BUILD_DIR names the build folder}
out=${KSV_DEMO_OUT:-$(mktemp -d)}
# Short runtime folder: socket paths are limited to 107 bytes.
work=$(mktemp -d -t ksvmon.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
exec > >(tee "$out/60-monitor.txt") 2>&1
export XDG_RUNTIME_DIR=$work/run KSVMGR_DRIVE_C=$work/drive_c
mkdir -p "$XDG_RUNTIME_DIR" "$KSVMGR_DRIVE_C/WINDOWS"
printf '[lptbidi]\r\nLPT1=sim:%s\r\n' "$work/lpt.sock" >"$KSVMGR_DRIVE_C/WINDOWS/WIN.INI"
# A loopback address of this run's own, so that parallel runs never meet.
address=127.$((RANDOM % 200 + 20)).$((RANDOM % 250 + 1)).$((RANDOM % 250 + 1))

cat >"$work/lpt.txt" <<'SCENARIO'
# Warming up, ready after two seconds, a paper jam after four.
lpt.status 17
at 2
lpt.status 0
at 4
lpt.status 44
lpt.sub-status 1
SCENARIO
cat >"$work/net.txt" <<'SCENARIO'
net.model NET COLOR 5
net.status 18
at 3
net.status 36
SCENARIO

"$build/bin/printersim" --lpt-socket "$work/lpt.sock" --scenario "$work/lpt.txt" --seconds 30 &
pids+=($!)
"$build/bin/printersim" --udp "$address" --scenario "$work/net.txt" --seconds 30 &
pids+=($!)
for _ in $(seq 100); do [[ -S $work/lpt.sock ]] && break; sleep 0.05; done

"$build/bin/ksvmgr" &
service=$!
pids+=($service)
for _ in $(seq 100); do
    "$build/bin/ksvctl" getwatch 0 >/dev/null 2>&1 && break
    sleep 0.05
done

ksvctl() {
    echo "\$ ksvctl $*"
    "$build/bin/ksvctl" "$@" | sed 's/^/    /'
}
# The status line of a port, as a client sees it.
status_of() {
    "$build/bin/ksvctl" prninfo "$1" | sed -n 's/^status: /status /p'
}

ksvctl open LPT1
ksvctl addport "$address"
ksvctl open "$address"
ksvctl setlog 0 --log 'C:\LPT1.LOG'
ksvctl setlog 1 --log 'C:\NET.LOG'
ksvctl setwatch 0 500
ksvctl setwatch 1 1000
ksvctl getwatch 1
ksvctl prninfo 1 --wait 8000
ksvctl getwatch 1

echo "--- status lines, every second"
for second in 1 2 3 4 5 6; do
    echo "after ${second}s: LPT1 $(status_of 0) | $address $(status_of 1)"
    sleep 1
done

ksvctl model 1
ksvctl suspend LPT1
ksvctl setmon 5 0 1
ksvctl prninfo 0
ksvctl resume 0 0 1
ksvctl close 0x10001
ksvctl close 0x10000

for _ in $(seq 100); do
    kill -0 "$service" 2>/dev/null || break
    sleep 0.05
done
wait "$service" && echo "ksvmgr ended by itself after the last close (exit code $?)"

for log in LPT1.LOG NET.LOG; do
    echo "--- C:\\$log"
    iconv -f CP932 -t UTF-8 "$KSVMGR_DRIVE_C/$log" | tr -d '\r'
done
echo "this transcript: $out/60-monitor.txt"
