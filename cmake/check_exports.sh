#!/usr/bin/env bash
# Checks that a shared object defines exactly the listed dynamic symbols.
# usage: check_exports.sh LIBRARY NAME1,NAME2,...
set -euo pipefail
library=$1
expected=$(tr ',' '\n' <<<"$2" | sort)
actual=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TDBRVWi]$/ {print $3}' | sort)
if [[ "$actual" != "$expected" ]]; then
    echo "exports of $library differ from the list"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
fi
echo "$library exports exactly: $(tr '\n' ' ' <<<"$expected")"
