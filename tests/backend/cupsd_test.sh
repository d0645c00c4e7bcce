#!/usr/bin/env bash
# The backend under a real cupsd of its own: a private configuration, spool,
# logs and Unix socket (never the system's cupsd), the backend alone in a
# private ServerBin, and printersim on LPT1.
#
# cupsd hands its backends a fixed environment (SetEnv and PassEnv do not
# reach them), with HOME set to its TempDir: the backend's WIN.INI and the
# service it starts live under that folder, and ksvmgr is found on the PATH
# cupsd gives, which starts with ServerBin/filter.
#   cupsd_test.sh BIN_DIR
set -uo pipefail
bin=$1
[[ $(id -u) -eq 0 ]] || { echo "SKIP: cupsd runs backends as root only for root"; exit 77; }
for program in /usr/sbin/cupsd lpadmin lpinfo lp lpstat cancel; do
    command -v "$program" >/dev/null || { echo "FAIL: $program is not installed"; exit 1; }
done

top=$(mktemp -d /tmp/ksv-cupsd-XXXXXX)
chmod 755 "$top"  # cupsd's own children (user lp) pass through it
failures=0
sim_pid=
cupsd_pid=

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# wait_for SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds.
wait_for() {
    local tries=$(($1 * 10))
    shift
    for ((i = 0; i < tries; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

mkdir -p "$top"/{etc,spool,tmp,cache,state,log,jobs,lib/backend,lib/filter}
# This script's own commands (ksvctl, the backend by hand) see what the
# backend sees.
export HOME=$top/tmp CUPS_SERVER=$top/cupsd.sock
unset XDG_RUNTIME_DIR XDG_DATA_HOME KSVMGR_DRIVE_C KSVMGR
drive_c=$HOME/.local/share/ksvmgr/drive_c

start_sim() {
    [[ -n $sim_pid ]] && { kill "$sim_pid"; wait "$sim_pid" 2>/dev/null; }
    printf '%b' "$1" >"$top/scenario.txt"
    "$bin/printersim" --lpt-socket "$top/lpt.sock" --scenario "$top/scenario.txt" \
        --jobs "$top/jobs" --seconds 300 &
    sim_pid=$!
    wait_for 5 test -S "$top/lpt.sock" || fail "printersim did not start"
}

stop_all() {
    if "$bin/ksvctl" enumport >/dev/null 2>&1; then
        # The service ends when its last open port is closed.
        for _ in $(seq 1 40); do
            "$bin/ksvctl" close 0 >/dev/null 2>&1 || break
        done
    fi
    [[ -n $cupsd_pid ]] && { kill "$cupsd_pid"; wait "$cupsd_pid" 2>/dev/null; }
    [[ -n $sim_pid ]] && { kill "$sim_pid"; wait "$sim_pid" 2>/dev/null; }
}
trap stop_all EXIT

# The private ServerBin: the system's helpers, and of the backends only ours,
# mode 0700 so that cupsd runs it as root.
for part in daemon cgi-bin notifier monitor driver; do
    [[ -e /usr/lib/cups/$part ]] && ln -s "/usr/lib/cups/$part" "$top/lib/$part"
done
for filter in /usr/lib/cups/filter/*; do
    ln -s "$filter" "$top/lib/filter/"
done
ln -s "$bin/ksvmgr" "$top/lib/filter/ksvmgr"
install -m 0700 "$bin/ksv" "$top/lib/backend/ksv"

cat >"$top/etc/cups-files.conf" <<CONF
ServerRoot $top/etc
ServerBin $top/lib
RequestRoot $top/spool
TempDir $top/tmp
CacheDir $top/cache
StateDir $top/state
ErrorLog $top/log/error_log
AccessLog $top/log/access_log
PageLog $top/log/page_log
FileDevice No
SystemGroup root
CONF
{
    echo "Listen $top/cupsd.sock"
    echo "LogLevel debug"
    echo "MaxLogSize 0"
    echo "Browsing No"
    echo "WebInterface No"
    echo "JobRetryInterval 1"
    cat <<CONF
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
} >"$top/etc/cupsd.conf"

start_sim ""
/usr/sbin/cupsd -f -c "$top/etc/cupsd.conf" -s "$top/etc/cups-files.conf" &
cupsd_pid=$!
wait_for 10 test -S "$top/cupsd.sock" || { fail "cupsd did not start"; cat "$top/log/error_log"; exit 1; }
# After cupsd's start, which cleans its TempDir.
mkdir -p "$drive_c/WINDOWS"
printf '[lptbidi]\r\nLPT1=sim:%s/lpt.sock\r\n' "$top" >"$drive_c/WINDOWS/WIN.INI"

# The device list.
devices=$(timeout 30 lpinfo -l -v 2>&1)
if grep -q 'uri = ksv:/LPT1' <<<"$devices" &&
    grep -q 'device-id = MFG:TAVRO;CMD:R00,RPS,GL2;MDL:SIMCOLOR 1;' <<<"$devices" &&
    grep -q 'make-and-model = TAVRO SIMCOLOR 1' <<<"$devices"; then
    pass "lpinfo lists ksv:/LPT1 with its device ID"
else
    fail "lpinfo -v: $devices"
fi

# A raw queue: no model, the bytes go to the printer as they are.
lpadmin -p sim -E -v ksv:/LPT1 2>&1 | grep -v -i deprecated
lpstat -v sim | grep -q 'ksv:/LPT1' || fail "queue sim was not added"

job_count=0
# wait_job ID SECONDS: until the job has left the queue.
wait_job() {
    wait_for "$2" bash -c "! lpstat -o sim | grep -q '^sim-$1 '"
}

# print SIZE: a job of SIZE random bytes; answers its id.
submit() {
    head -c "$1" /dev/urandom >"$top/job-$1.in"
    lp -d sim -o raw "$top/job-$1.in" | sed -n 's/^request id is sim-\([0-9]*\).*/\1/p'
}

check_arrived() {
    local size=$1
    job_count=$((job_count + 1))
    local file=$top/jobs/$(printf 'job-%04d.prn' "$job_count")
    wait_for 5 test -f "$file"
    if cmp -s "$top/job-$size.in" "$file"; then
        pass "a job of $size bytes arrives byte for byte"
    else
        fail "job of $size bytes: $(ls -l "$top/jobs")"
    fi
}

for size in 1 70000 6000000; do
    id=$(submit "$size")
    wait_job "$id" 30 || fail "job $id of $size bytes did not finish"
    check_arrived "$size"
done

log=$(find "$drive_c" -iname '*.log' | head -1)
if [[ -n $log ]] && iconv -f CP932 -t UTF-8 "$log" | grep -q 'Status: 97'; then
    pass "the service's log has the suspension's entry"
else
    fail "no suspension entry in the service's log ${log:-(none)}"
fi
info=$("$bin/ksvctl" portinfo 0 2>&1)
if grep -qE '^ *suspended: 0$' <<<"$info" && "$bin/ksvctl" getwatch 0 | grep -qE 'interval: [1-9]'; then
    pass "after the jobs the port is resumed and watched"
else
    fail "port after the jobs: $info"
fi

# Out of paper part-way: cupsd shows media-empty while the backend waits,
# and the job completes once paper is back.
start_sim 'lpt.stall-after 300000\nlpt.stall-seconds 6\nlpt.stall-status 32\n'
id=$(submit 1000000)
if wait_for 15 bash -c "lpstat -l -p sim | grep -q media-empty"; then
    pass "media-empty shows while the printer is out of paper"
else
    fail "no media-empty: $(lpstat -l -p sim)"
fi
if wait_for 10 bash -c "'$bin/ksvctl' prninfo 0 | grep -q '^status: 32 '"; then
    pass "the service shows the out-of-paper status the backend reports"
else
    fail "service status during the stall: $("$bin/ksvctl" prninfo 0 | head -5)"
fi
wait_job "$id" 30 || fail "the job did not finish after the paper came back"
check_arrived 1000000
if lpstat -l -p sim | grep -q media-empty; then
    fail "media-empty stays after the job: $(lpstat -l -p sim)"
else
    pass "the reason is gone once paper is back"
fi

# A cancelled job leaves the port resumed and watched.
start_sim 'lpt.stall-after 100000\nlpt.stall-seconds 60\nlpt.stall-status 36\n'
id=$(submit 500000)
wait_for 15 bash -c "lpstat -l -p sim | grep -q cover-open" || fail "no cover-open while stalled"
cancel "sim-$id"
wait_job "$id" 15 || fail "the cancelled job did not end"
sleep 0.5
info=$("$bin/ksvctl" portinfo 0 2>&1)
if grep -qE '^ *suspended: 0$' <<<"$info" && "$bin/ksvctl" getwatch 0 | grep -qE 'interval: [1-9]'; then
    pass "a cancelled job leaves the port resumed and watched"
else
    fail "port after cancel: $info"
fi
if "$bin/ksvctl" prninfo 0 | grep -q '^status: 36 '; then
    pass "the port was resumed with the printer's last state (cover open)"
else
    fail "status after cancel: $("$bin/ksvctl" prninfo 0 | head -3)"
fi
job_count=$((job_count + 1))  # the cancelled job's partial file

# The backend by hand: a job on standard input, two copies of a job file.
start_sim ""
head -c 100000 /dev/urandom >"$top/job-stdin.in"
if DEVICE_URI=ksv:/LPT1 "$bin/ksv" 7 user title 1 "" <"$top/job-stdin.in" >/dev/null 2>&1; then
    check_arrived stdin
else
    fail "the backend did not print standard input"
fi
head -c 50000 /dev/urandom >"$top/job-copy.in"
cat "$top/job-copy.in" "$top/job-copy.in" >"$top/job-copies.in"
if DEVICE_URI=ksv:/LPT1 "$bin/ksv" 8 user title 2 "" "$top/job-copy.in" >/dev/null 2>&1; then
    check_arrived copies
else
    fail "the backend did not print two copies"
fi

# The backend by hand: bad arguments, a bad URI, a missing port.
expect_exit() {
    local want=$1 text=$2
    shift 2
    local out rc
    out=$("$@" 2>&1)
    rc=$?
    if [[ $rc -eq $want ]] && grep -q "$text" <<<"$out"; then
        pass "$want for: ${*: -6}"
    else
        fail "expected exit $want and '$text', got $rc: $out"
    fi
}
echo x >"$top/small.in"
expect_exit 1 "Usage:" "$bin/ksv" 1 user
expect_exit 4 "Bad device URI" env DEVICE_URI=socket://x "$bin/ksv" 1 u t 1 "" "$top/small.in"
expect_exit 4 "Bad device URI" env DEVICE_URI="ksv:/LPT1;x" "$bin/ksv" 1 u t 1 "" "$top/small.in"
expect_exit 6 "Cannot open port LPT7" env DEVICE_URI=ksv:/LPT7 "$bin/ksv" 1 u t 1 "" "$top/small.in"
expect_exit 1 "Cannot open the job file" env DEVICE_URI=ksv:/LPT1 "$bin/ksv" 1 u t 1 "" "$top/none"
expect_exit 1 "Bad copy count" env DEVICE_URI=ksv:/LPT1 "$bin/ksv" 1 u t x "" "$top/small.in"

if [[ $failures -ne 0 ]]; then
    echo "--- cupsd error log (tail)"
    tail -60 "$top/log/error_log"
fi
stop_all
trap - EXIT
[[ $failures -eq 0 ]] && rm -rf "$top"
echo "$failures failure(s)"
exit $((failures != 0))
