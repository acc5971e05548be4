#!/bin/bash
# A document read on eight threads by ocroscript built with ThreadSanitizer: a data race in
# the engine's own code fails it. The Basque model and spelling data are the normal build's.
# Usage: thread_sanitized.sh SOURCE_DIR BUILD_DIR TESSDATA_PREFIX
set -euo pipefail
source_dir=$1
build_dir=$2
prefix=$3

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DZALDORIN_THREAD_SANITIZE=ON >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target ocroscript >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lines=("Lehen orrialdea hemen hasten da" "Bigarren orrialdean mendiak daude"
    "Hirugarren orrialdea amaiera da" "Goizean jaiki eta ogia erosi genuen plazan")
pages=()
for i in 1 2 3 4 5 6 7 8; do
    page="$work/orria$i.png"
    convert -size 1400x520 xc:white -font /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf \
        -pointsize 40 -fill black \
        -annotate +60+110 "${lines[$((i % 4))]}" -annotate +60+230 "${lines[$(((i + 1) % 4))]}" \
        -annotate +60+350 "$i. orrialdea: ${lines[$(((i + 2) % 4))]}" \
        -colorspace Gray -depth 8 -density 300 -units PixelsPerInch "$page"
    pages+=("$page")
done
img2pdf "${pages[@]}" -o "$work/zortzi.pdf"

# The engine keeps stderr for its own line: the reports go to a file.
status=0
TESSDATA_PREFIX=$prefix OCROSCRIPT_THREADS=8 \
    TSAN_OPTIONS="halt_on_error=1:exitcode=66:log_path=$work/tsan" \
    "$build_dir/bin/ocroscript" recognize --tesslanguage=eus "$work/zortzi.pdf" \
    >"$work/zortzi.html" || status=$?
if compgen -G "$work/tsan*" >/dev/null; then
    cat "$work"/tsan*
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "ocroscript failed ($status)"
    exit 1
fi
read_pages=$(grep -c 'class="ocr_page"' "$work/zortzi.html")
if [ "$read_pages" -ne 8 ] || ! grep -q "orrialdea" "$work/zortzi.html"; then
    echo "$read_pages pages read of 8"
    exit 1
fi
echo "8 pages read on 8 threads, no report"
