#!/usr/bin/env bash
# Builds and runs bench/correction_bench.cpp: the program's correction against the plain search
# and Hunspell's suggest(), on a page of real engine output and on pathological words.
#
# Usage: bash bench/correction.sh [BUILD_DIR [BENCH_OPTIONS...]]   (default build)
# BENCH_OPTIONS: --runs N (default 5), --cutoff SECONDS for the plain search (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
shift || true
[[ -f "$build/CMakeCache.txt" ]] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target correction_bench spelling_data >/dev/null

# The Basque lexicon as the build put it next to the program; the tables are loaded in turn.
TESSDATA_PREFIX="$build/bin" "$build/bin/correction_bench" "$@" \
    bench/pages/t02-c100-liberationserif.ocr.txt data/tessdata/eus.aldaketak.dic \
    tools/generic-confusions.dic bench/data/pathological.dic
