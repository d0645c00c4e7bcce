#!/usr/bin/env bash
# One entry for set-up, build, tests, benchmarks and the demo.
#   ./run.sh test    plain build and sanitizer build, every test of both, and
#                    the sanitizer build's once more with KSV_DISABLE=all
#   ./run.sh demo    build and run the demonstrations in tools/demo/
#   ./run.sh bench   optimised build, every benchmark in bench/
#   ./run.sh build   plain build only
#   ./run.sh fuzz [SECONDS]
#                    sanitizer build, then every fuzzer for SECONDS (180) each
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config binutils
          libgtest-dev libgmock-dev libbenchmark-dev
          libcairo2-dev libfreetype-dev libfontconfig-dev libpng-dev
          fonts-ipaexfont-gothic fonts-ipaexfont-mincho fonts-dejavu-core
          zlib1g-dev libcharls-dev libpixman-1-dev)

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

jobs=$(nproc)

# configure DIR [cmake arguments...]: configures once, then builds incrementally.
build() {
    local dir=$1
    shift
    if [[ ! -f $dir/build.ninja ]]; then
        cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
    fi
    cmake --build "$dir" -j "$jobs"
}

build_plain() { build build/plain -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc; }
build_sanitize() {
    build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DKSV_SANITIZE=ON \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
}
build_release() { build build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc; }

# run_tests DIR LOG: runs CTest in DIR, keeps its output in LOG.
run_tests() {
    local status=0
    ctest --test-dir "$1" --output-on-failure -j "$jobs" --timeout 600 2>&1 | tee "$2" || status=1
    grep -q '100% tests passed' "$2" || status=1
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

cmd=${1:-test}
case $cmd in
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
    echo
    for kind in plain sanitize sanitize-disable-all; do
        echo "== $kind build =="
        sed -n '/tests passed\|tests failed out of/,$p' build/$kind-tests.log
    done
    exit $failed
    ;;
build)
    ensure_packages
    build_plain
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
    for program in build/release/bench/*; do
        [[ -f $program && -x $program ]] || continue
        echo "== $(basename "$program") =="
        "$program" "${@:2}"
    done
    ;;
fuzz)
    ensure_packages
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
    build_sanitize
    run_fuzzers "${2:-180}"
    ;;
*)
    echo "usage: $0 test|demo|bench|build|fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
