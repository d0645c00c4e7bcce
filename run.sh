#!/usr/bin/env bash
# One entry for set-up, build, tests, benchmarks and the demo.
#   ./run.sh test    plain build and sanitizer build, every test of both, and
#                    the sanitizer build's once more with KSV_DISABLE=all
#   ./run.sh demo    build and run the demonstrations in tools/demo/
#   ./run.sh bench   optimised build, every benchmark in bench/
#   ./run.sh build   plain build only
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config binutils tmux
          libgtest-dev libgmock-dev libbenchmark-dev
          libcairo2-dev libfreetype-dev libfontconfig-dev libpng-dev
          fonts-ipaexfont-gothic fonts-ipaexfont-mincho fonts-dejavu-core
          zlib1g-dev libcharls-dev libpixman-1-dev nlohmann-json3-dev)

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
*)
    echo "usage: $0 test|demo|bench|build" >&2
    exit 2
    ;;
esac
