# Sourced by the install tests: runs printersim and ksvmgr from an installed
# (or unpacked) tree in a private runtime folder, with LPT1 on the simulated
# printer's parallel side reporting status 44, and stops both on exit.
#   start_service BINDIR WORKDIR
start_service() {
    local bin=$1 work=$2
    export XDG_RUNTIME_DIR=$work/run KSVMGR_DRIVE_C=$work/drive_c
    mkdir -p "$XDG_RUNTIME_DIR" "$KSVMGR_DRIVE_C/WINDOWS"
    printf '[lptbidi]\r\nLPT1=sim:%s\r\n' "$work/lpt.sock" >"$KSVMGR_DRIVE_C/WINDOWS/WIN.INI"
    printf 'lpt.status 44\n' >"$work/lpt.txt"
    "$bin/printersim" --lpt-socket "$work/lpt.sock" --scenario "$work/lpt.txt" --seconds 60 &
    service_pids+=($!)
    for _ in $(seq 100); do [[ -S $work/lpt.sock ]] && break; sleep 0.05; done
    "$bin/ksvmgr" &
    service_pids+=($!)
    for _ in $(seq 100); do
        "$bin/ksvctl" getwatch 0 >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "ksvmgr from $bin did not answer" >&2
    return 1
}

stop_service() {
    for pid in "${service_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    service_pids=()
}
service_pids=()
