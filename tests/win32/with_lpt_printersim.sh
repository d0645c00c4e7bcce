#!/usr/bin/env bash
# Runs a Windows test program under Wine beside the Linux build's printersim,
# which serves the parallel side on a loopback TCP port the system chooses;
# the program finds the port entry ("sim:tcp:127.0.0.1:PORT") in
# KSV_TEST_LPT and writes it to the [lptbidi] section of the prefix's
# WIN.INI, where LPTBIDI.DLL looks. The prefix is made first (by a run that
# only lists the program's tests), so that the scenario's clock starts when
# the program is about to meet it. Without the Linux build the program runs
# alone (and skips what needs the printer).
# usage: with_lpt_printersim.sh PRINTERSIM SCENARIO PROGRAM [ARGUMENTS...]
set -euo pipefail
printersim=$1 scenario=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
if [[ ! -x $printersim ]]; then
    exec "$here/wine_run.sh" "$@"
fi
"$here/wine_run.sh" "$1" --gtest_list_tests >/dev/null
said=$(mktemp)
"$printersim" --lpt-tcp 127.0.0.1:0 --scenario "$scenario" --seconds 120 >"$said" &
simulator=$!
trap 'kill $simulator 2>/dev/null; wait $simulator 2>/dev/null || true; rm -f "$said"' EXIT
port=
for _ in $(seq 250); do
    port=$(sed -n 's|^listening on 127\.0\.0\.1:\([0-9]*\)/tcp (parallel side)$|\1|p' "$said")
    if [[ -n $port ]] || ! kill -0 $simulator 2>/dev/null; then
        break
    fi
    sleep 0.02
done
if [[ -z $port ]]; then
    echo "with_lpt_printersim.sh: printersim did not say where it listens" >&2
    exit 1
fi
KSV_TEST_LPT=sim:tcp:127.0.0.1:$port "$here/wine_run.sh" "$@"
