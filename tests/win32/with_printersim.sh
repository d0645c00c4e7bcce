#!/usr/bin/env bash
# Runs a Windows test program under Wine beside the Linux build's printersim,
# which answers on UDP port 8450 of a loopback address of its own; the
# program finds the address in KSV_TEST_PRINTER. Without the Linux build
# the program runs alone (and skips what needs the printer).
# usage: with_printersim.sh PRINTERSIM SCENARIO PROGRAM [ARGUMENTS...]
set -euo pipefail
printersim=$1 scenario=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
if [[ ! -x $printersim ]]; then
    exec "$here/wine_run.sh" "$@"
fi
# The prefix first, so that the scenario's clock starts when the program runs.
"$here/wine_run.sh" "$1" --gtest_list_tests >/dev/null
# An address no other run of this script shares, from the process id.
address=127.77.$((($$ >> 8) % 250 + 1)).$(($$ % 250 + 1))
"$printersim" --udp "$address" --scenario "$scenario" --seconds 120 &
simulator=$!
trap 'kill $simulator 2>/dev/null; wait $simulator 2>/dev/null || true' EXIT
wanted=$(printf '%02X%02X%02X%02X:2102' $(($$ % 250 + 1)) $((($$ >> 8) % 250 + 1)) 77 127)
for _ in $(seq 200); do
    grep -q "$wanted" /proc/net/udp && break
    sleep 0.02
done
KSV_TEST_PRINTER=$address "$here/wine_run.sh" "$@"
