#!/bin/bash
# The whole suite once more, built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer: a memory error, undefined behaviour or a leak in our code fails
# it, and so does a warning of that build. The fuzz targets are built there too, and replay
# their seeds and every input that once found a fault.
# Usage: sanitized_suite.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DZALDORIN_SANITIZE=ON -DZALDORIN_FUZZ=ON >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake --build "$build_dir" -j"$(nproc)" >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
if grep -q "warning:" "$log"; then
    grep -A4 "warning:" "$log"
    exit 1
fi
ctest --test-dir "$build_dir" --output-on-failure
