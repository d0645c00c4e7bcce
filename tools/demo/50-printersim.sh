#!/usr/bin/env bash
# A simulated printer on LPT1: printersim serves the parallel side from a
# scenario (replies cut into small pieces, a paper jam after two seconds),
# and lptquery polls it through the service's parallel channel and lptbidi.
set -euo pipefail
build=${KSV_BUILD_DIR:?KSV_BUILD_DIR names the build folder}
out=${KSV_DEMO_OUT:?KSV_DEMO_OUT names the output folder}
work=$(mktemp -d /tmp/printersim-demo-XXXXXX)
sim_pid=
cleanup() {
    [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export KSVMGR_DRIVE_C=$work/drive_c
mkdir -p "$KSVMGR_DRIVE_C/WINDOWS"
printf '[lptbidi]\r\nLPT1=sim:%s\r\n' "$work/lpt.sock" >"$KSVMGR_DRIVE_C/WINDOWS/WIN.INI"

cat >"$work/scenario.txt" <<'SCENARIO'
# A healthy printer whose replies arrive 24 bytes per read,
lpt.chunk 24
lpt.fonts GOTHIC,MINCYO-BOLD,KAISHO
lpt.trays T:6,1:6,2:2,3:8
# then, two seconds in, a paper jam in the feed section and an empty tray 1.
at 2
lpt.status 44,1
lpt.sub-status 1
SCENARIO

rm -f "$out/printersim-requests.log"
"$build/bin/printersim" --lpt-socket "$work/lpt.sock" --scenario "$work/scenario.txt" \
    --log "$out/printersim-requests.log" --seconds 30 &
sim_pid=$!
for _ in $(seq 100); do [[ -S $work/lpt.sock ]] && break; sleep 0.05; done

# A poll as it starts and one three seconds later, when the printer reports
# the jam as a list status.
"$build/bin/lptquery" --polls 2 --interval 3000
echo "files in $out:"
echo "  printersim-requests.log  every request the printer received, one a line ($(wc -l <"$out/printersim-requests.log") lines)"
