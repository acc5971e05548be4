#!/bin/bash
# Runs one fuzz target for a while on a working copy of its seeds and regressions:
#   fuzz/run.sh TARGET SECONDS [BUILD_DIR]
# Builds the fuzz build first if needed (clang, ASan + UBSan). New inputs, crashes and the log
# stay in BUILD_DIR/fuzz-runs/; FUZZ_MERGE=1 merges the new inputs into fuzz/corpus/TARGET.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"

if [ $# -lt 2 ]; then
    echo "usage: $0 fuzz_page|fuzz_table|fuzz_correction|fuzz_engine|fuzz_document SECONDS [BUILD_DIR]" >&2
    exit 2
fi
target="$1"
seconds="$2"
build="${3:-$source_dir/build-fuzz}"

case "$target" in
    fuzz_page) options=(-max_len=8192 -timeout=10 -rss_limit_mb=2048 -dict="$here/dicts/hocr.dict") ;;
    fuzz_table) options=(-max_len=2048 -timeout=10 -rss_limit_mb=2048 -dict="$here/dicts/table.dict") ;;
    fuzz_correction) options=(-max_len=128 -timeout=10 -rss_limit_mb=2048 -dict="$here/dicts/table.dict") ;;
    # One recognition takes seconds under the sanitizers, the model alone some hundred MB.
    fuzz_engine) options=(-max_len=4096 -timeout=60 -rss_limit_mb=4096 -dict="$here/dicts/image.dict") ;;
    fuzz_document) options=(-max_len=16384 -timeout=30 -rss_limit_mb=4096 -dict="$here/dicts/pdf.dict") ;;
    *)
        echo "$0: unknown target $target" >&2
        exit 2
        ;;
esac

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZALDORIN_SANITIZE=ON -DZALDORIN_FUZZ=ON >/dev/null
fi
nice -n 10 cmake --build "$build" --target "$target" -j"$(nproc)" >/dev/null

run="$build/fuzz-runs/$target-$(date -u +%Y%m%dT%H%M%S)"
mkdir -p "$run/corpus" "$run/artifacts"
cp "$here/corpus/$target"/* "$run/corpus/"
if [ -d "$here/regressions/$target" ]; then
    cp "$here/regressions/$target"/* "$run/corpus/"
fi

# The engine sends its own stderr to /dev/null while it recognises: a sanitizer report made
# then goes to a file instead.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$run/sanitizer"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:log_path=$run/sanitizer"
# The libraries' own process-long caches (fontconfig's, for a PDF's fonts) are no finding.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$source_dir/tests/sanitizer-leaks.supp:print_suppressions=0"

echo "$target for ${seconds}s, in $run"
status=0
nice -n 10 "$build/bin/$target" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$run/artifacts/" "$run/corpus" >"$run/log" 2>&1 || status=$?

if [ "${FUZZ_MERGE:-0}" = 1 ]; then
    "$build/bin/$target" -merge=1 "${options[@]}" "$here/corpus/$target" "$run/corpus" \
        >>"$run/log" 2>&1
fi

# The last status line has the coverage; the final stats the executions.
grep -E '^#[0-9]+' "$run/log" | tail -n 1 || true
grep -E '^(Done|stat::)' "$run/log" || true
echo "corpus: $(find "$run/corpus" -type f | wc -l) files, $(du -sk "$run/corpus" | cut -f1) KB"
for file in "$run"/artifacts/* "$run"/sanitizer*; do
    if [ -e "$file" ]; then echo "found: $file"; fi
done
[ "$status" -eq 0 ] || echo "$target stopped with status $status: see $run/log"
exit "$status"
