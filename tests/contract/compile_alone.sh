#!/usr/bin/env bash
# Compiles each contract header as the only include of a translation unit,
# as C99 and as C++ (11 and 20) with every warning an error, so that each
# header stands alone and stays C-clean.
#   compile_alone.sh C_COMPILER CXX_COMPILER INCLUDE_DIR
set -euo pipefail
cc=$1 cxx=$2 include=$3
flags=(-Wall -Wextra -Wpedantic -Werror -fsyntax-only -I "$include")
failed=0
for header in "$include"/ksv/*.h; do
    name=ksv/$(basename "$header")
    # One declaration besides the include: ISO C wants a non-empty unit.
    unit=$(printf '#include "%s"\nextern int ksv_header_alone;\n' "$name")
    for mode in "$cc -x c -std=c99" "$cxx -x c++ -std=c++11" "$cxx -x c++ -std=c++20"; do
        # shellcheck disable=SC2086
        if ! $mode "${flags[@]}" - <<<"$unit"; then
            echo "FAILED: $name ($mode)" >&2
            failed=1
        fi
    done
done
exit $failed
