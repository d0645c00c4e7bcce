#!/usr/bin/env bash
# One entry for set-up, build, tests, benchmarks and the demo.
#   ./run.sh test    plain build and sanitizer build, every test of both, and
#                    the sanitizer build's once more with KSV_DISABLE=all
#   ./run.sh demo    build and run the demonstrations in tools/demo/
#   ./run.sh bench   optimised build, every benchmark in bench/
#   ./run.sh bench --report
#                    the same, then build/bench-report/ with report.md,
#                    report.html and PNG plots of the curves
#   ./run.sh soak [SECONDS [OPTIONS]]       optimised build, the service under load
#                                           for SECONDS (600), OPTIONS as service_soak's
#   ./run.sh soak-asan [SECONDS [OPTIONS]]  the same in the sanitizer build
#   ./run.sh build   plain build only
#   ./run.sh win32   32-bit Windows build (mingw-w64) and its tests under Wine;
#                    `test` runs it too under CI or when mingw-w64 and Wine
#                    are installed
#   ./run.sh fuzz [SECONDS]
#                    sanitizer build, then every fuzzer for SECONDS (180) each
#   ./run.sh --help  this list (without an argument too, exit status 2 then)
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config binutils tmux
          libgtest-dev libgmock-dev libbenchmark-dev
          libcairo2-dev libfreetype-dev libfontconfig-dev libpng-dev
          fonts-ipaexfont-gothic fonts-ipaexfont-mincho fonts-dejavu-core
          zlib1g-dev libcharls-dev libpixman-1-dev scdoc dpkg-dev file nlohmann-json3-dev
          cups cups-daemon cups-client cups-ipp-utils libcups2-dev)

ensure_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    if [[ $(id -u) -eq 0 ]]; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    else
        echo "missing packages; install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
}

# The Windows build's toolchain and Wine (32-bit, hence the i386 architecture).
win32_packages=(mingw-w64 wine wine32)

win32_installed() {
    local p
    for p in "${win32_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || return 1
    done
}

ensure_win32_packages() {
    win32_installed && return 0
    if [[ $(id -u) -eq 0 ]]; then
        dpkg --add-architecture i386
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${win32_packages[@]}"
    else
        echo "missing packages for the Windows build; install them with:" >&2
        echo "  sudo dpkg --add-architecture i386 && sudo apt-get update" >&2
        echo "  sudo apt-get install ${win32_packages[*]}" >&2
        exit 1
    fi
}

jobs=$(nproc)

# build PRESET: configures build/PRESET from CMakePresets.json once, then
# builds incrementally.
build() {
    local preset=$1
    if [[ ! -f build/$preset/build.ninja ]]; then
        cmake --preset "$preset" >/dev/null
    fi
    cmake --build "build/$preset" -j "$jobs"
}

build_plain() { build plain; }
build_sanitize() { build sanitize; }
build_win32() { build win32; }
build_release() { build release; }

# run_tests DIR LOG: runs CTest in DIR, keeps its output in LOG.
run_tests() {
    local status=0
    ctest --test-dir "$1" --output-on-failure -j "$jobs" --timeout 600 2>&1 | tee "$2" || status=1
    grep -q '100% tests passed' "$2" || status=1
    return $status
}

# run_win32_tests: the Windows build's tests under Wine, whose server for the
# build's private prefix is stopped afterwards.
run_win32_tests() {
    local status=0
    run_tests build/win32 build/win32-tests.log || status=1
    WINEPREFIX=$top/build/win32/wineprefix wineserver -k 2>/dev/null || true
    return $status
}

# run_fuzzers SECONDS: every fuzzer of the sanitizer build, several at a
# time, each on its working corpus in the build folder (the tree's seeds
# copied in) with its dictionary. Prints each one's final coverage and the
# crash files of this run; fails when any fuzzer failed.
run_fuzzers() {
    local seconds=$1 dir=$top/build/sanitize
    local logs=$dir/fuzz-logs at_once=$(( jobs > 3 ? jobs / 3 : 1 ))
    local name program seeds dict
    mkdir -p "$logs"
    while read -r name program seeds dict; do
        local work=$dir/fuzz-work/$name
        mkdir -p "$work/corpus" "$work/artifacts"
        touch "$work/started"
        if [[ $seeds != - ]]; then
            cp -n "$seeds"/* "$work/corpus/"
        fi
        local options=(-max_total_time="$seconds" -timeout=30 -print_final_stats=1
                       -artifact_prefix="$work/artifacts/")
        if [[ $dict != - ]]; then
            options+=(-dict="$dict")
        fi
        while (( $(jobs -rp | wc -l) >= at_once )); do
            wait -n || true
        done
        echo "fuzzing $name for ${seconds}s"
        ( status=0
          "$program" "${options[@]}" "$work/corpus" </dev/null >"$logs/$name.log" 2>&1 || status=$?
          echo "$status" >"$logs/$name.status" ) &
    done <"$dir/fuzzers.txt"
    wait
    echo
    local failed=0
    while read -r name program seeds dict; do
        local work=$dir/fuzz-work/$name status final crashes
        status=$(cat "$logs/$name.status")
        final=$(grep -E "^#[0-9]+[[:space:]].*cov: " "$logs/$name.log" | tail -1 |
                grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
        crashes=$(find "$work/artifacts" -type f -newer "$work/started" | sort)
        printf '%-28s %-22s %s\n' "$name" "${final:-(no coverage line)}" \
            "$([[ $status == 0 ]] && echo ok || echo "FAILED, exit $status: $logs/$name.log")"
        if [[ $status != 0 ]]; then
            failed=1
            grep -m1 -E 'SUMMARY|fuzzer: ' "$logs/$name.log" | sed 's/^/    /' || true
        fi
        for crash in $crashes; do
            echo "    $crash"
        done
    done <"$dir/fuzzers.txt"
    return $failed
}

usage() {
    cat <<'USAGE'
usage: ./run.sh test|demo|bench|build|win32|fuzz|soak|soak-asan
  test    plain build and sanitizer build, every test of both, and the
          sanitizer build's once more with KSV_DISABLE=all; the Windows
          build's tests too under CI or when mingw-w64 and Wine are installed
  demo    build and run the demonstrations in tools/demo/ (files in build/demo)
  bench   optimised build, every benchmark in bench/ (arguments go to each;
          --report writes build/bench-report/)
  build   plain build only
  win32   32-bit Windows build (mingw-w64) and its tests under Wine
  fuzz [SECONDS]
          sanitizer build, then every fuzzer for SECONDS (180) each
  soak [SECONDS [OPTIONS]]
          optimised build, the service under load for SECONDS (600)
  soak-asan [SECONDS [OPTIONS]]
          the same in the sanitizer build
USAGE
}

cmd=${1:-}
case $cmd in
-h | --help)
    usage
    ;;
"")
    usage >&2
    exit 2
    ;;
test)
    ensure_packages
    failed=0
    build_plain
    run_tests build/plain build/plain-tests.log || failed=1
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
    build_sanitize
    run_tests build/sanitize build/sanitize-tests.log || failed=1
    # Once more with every fast path and processor tier off: the plain code alone.
    KSV_DISABLE=all run_tests build/sanitize build/sanitize-disable-all-tests.log || failed=1
    kinds=(plain sanitize sanitize-disable-all)
    if [[ -n ${CI:-} ]] || win32_installed; then
        ensure_win32_packages
        build_win32
        run_win32_tests || failed=1
        kinds+=(win32)
    fi
    echo
    for kind in "${kinds[@]}"; do
        echo "== $kind build =="
        sed -n '/tests passed\|tests failed out of/,$p' build/$kind-tests.log
    done
    exit $failed
    ;;
build)
    ensure_packages
    build_plain
    ;;
win32)
    ensure_packages
    ensure_win32_packages
    build_win32
    run_win32_tests
    ;;
demo)
    ensure_packages
    build_plain
    export KSV_BUILD_DIR=$top/build/plain KSV_DEMO_OUT=$top/build/demo
    mkdir -p "$KSV_DEMO_OUT"
    for script in tools/demo/*.sh; do
        [[ -f $script && -x $script ]] || continue
        echo "== $(basename "$script" .sh) =="
        "$script"
        echo
    done
    ;;
bench)
    ensure_packages
    build_release
    report=
    if [[ ${2:-} == --report ]]; then
        packages=(gnuplot-nox python3)
        ensure_packages
        report=build/bench-report
        rm -rf "$report"
        mkdir -p "$report/json"
        set -- "$1" "${@:3}"
    fi
    load_before=$(cut -d' ' -f1-3 /proc/loadavg)
    for program in build/release/bench/*; do
        [[ -f $program && -x $program ]] || continue
        echo "== $(basename "$program") =="
        if [[ -n $report ]]; then
            "$program" --benchmark_out="$report/json/$(basename "$program").json" \
                --benchmark_out_format=json "${@:2}"
        else
            "$program" "${@:2}"
        fi
    done
    if [[ -n $report ]]; then
        /usr/bin/python3 bench/report/make_report.py "$report" "$load_before" \
            "$(cut -d' ' -f1-3 /proc/loadavg)"
    fi
    ;;
fuzz)
    ensure_packages
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
    build_sanitize
    run_fuzzers "${2:-180}"
    ;;
soak)
    ensure_packages
    build_release
    build/release/soak/service_soak --seconds "${2:-600}" "${@:3}"
    ;;
soak-asan)
    ensure_packages
    build_sanitize
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
    build/sanitize/soak/service_soak --seconds "${2:-600}" "${@:3}"
    ;;
*)
    echo "run.sh: $cmd: unknown command" >&2
    usage >&2
    exit 2
    ;;
esac
