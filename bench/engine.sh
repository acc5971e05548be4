#!/usr/bin/env bash
# Times `ocroscript recognize --tesslanguage=eus` against the tesseract program on one thread
# (`OMP_THREAD_LIMIT=1 tesseract PAGE - --oem 1 -l Latin hocr`, Debian's model) on Basque pages
# rendered here: a clean A4 page at 300 dpi and the same page as a bad 100 dpi copy (blur,
# noise, JPEG quality 15). Runs alternate; prints medians and their ratio per page.
#
# Usage: bash bench/engine.sh [BIN_DIR]   (BIN_DIR holds ocroscript; default build/bin)
# RUNS=N sets the repetitions (default 5); THREADED=1 also times tesseract on its default
# OpenMP threads, to show what ocroscript avoids.
set -euo pipefail

bin_dir=${1:-build/bin}
runs=${RUNS:-5}
engine="$bin_dir/ocroscript"
convert=/usr/bin/convert-im6.q16
# The tesseract program reads with Debian's Latin model, as a user would run it.
model=Latin
tessdata=/usr/share/tesseract-ocr/5/tessdata

for tool in "$engine" "$convert" /usr/bin/time /usr/bin/identify; do
    [[ -x "$tool" ]] || { echo "engine.sh: $tool not found" >&2; exit 1; }
done
command -v tesseract >/dev/null || { echo "engine.sh: tesseract not found" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

paragraphs=(
    "Euskal Herriko mendietan udazkena iristen denean, basoak kolorez betetzen dira. Artzainek \
ardiak larreetatik jaisten dituzte, eta herrietako plazetan azoka handiak egiten dira. Haurrek \
gaztainak biltzen dituzte bidean, eta zaharrek garai bateko ipuinak kontatzen dituzte sutondoan."
    "Liburutegi berria joan den astean ireki zuten udaletxearen ondoan. Bertan hamar mila liburu \
baino gehiago daude, gehienak euskaraz idatziak. Andereñoak ikasleekin etorri ziren lehen \
egunean, eta bakoitzak liburu bat aukeratu zuen etxera eramateko."
    "Itsasoa lasai zegoen goiz hartan, eta arrantzaleak portutik atera ziren eguzkia atera baino \
lehen. Txalupa txikietan hegaluzea eta antxoa harrapatzen zituzten. Güeñesko lagunak ere \
hurbildu ziren jaira, eta tabernetan abestiak entzuten ziren gauera arte."
    "Hizkuntza bat bizirik mantentzeko, ezinbestekoa da eguneroko bizitzan erabiltzea; lagunekin, \
lanean eta kalean hitz egin behar da. Azken urteotan euskarazko telebista, irratia eta \
egunkariak asko zabaldu dira, eta gazteek sare sozialetan ere euskaraz idazten dute."
)
# An A4 page at 300 dpi in 11 pt serif: the paragraphs three times over, one caption each
# (ImageMagick refuses a caption whose unwrapped text would be wider than its limit).
captions=()
for round in 1 2 3; do
    for paragraph in "${paragraphs[@]}"; do captions+=("caption:$paragraph"); done
done
"$convert" -density 300 -units PixelsPerInch -background white -fill black \
    -font /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf -pointsize 11 -size 2100x \
    "${captions[@]}" -bordercolor white -border 0x25 -append \
    -gravity north -extent 2480x3508 -alpha off -colorspace Gray -depth 8 "$tmp/clean.png"
# The bad copy: the page at 100 dpi, blurred, with noise, as a poor JPEG.
"$convert" "$tmp/clean.png" -resize 827x1169! -density 100 -units PixelsPerInch -seed 7 \
    -blur 0x0.9 -attenuate 0.8 +noise Gaussian -colorspace Gray -depth 8 -quality 15 \
    "$tmp/bad.jpg"
pages=(clean bad)
image() { if [[ $1 == clean ]]; then echo "$tmp/clean.png"; else echo "$tmp/bad.jpg"; fi; }

# ocroscript runs as a user would start it: no OMP_* variables.
unset OMP_THREAD_LIMIT OMP_NUM_THREADS OMP_MAX_ACTIVE_LEVELS OMP_DYNAMIC

# Runs $1 ("engine", "tesseract" or "threaded") once on page $2; appends "elapsed cpu" seconds
# to $tmp/$1-$2.times when $3 is "timed".
run() {
    local name=$1 page cmd
    page=$(image "$2")
    if [[ $name == engine ]]; then
        cmd=("$engine" recognize --tesslanguage=eus "$page")
    else
        cmd=(tesseract "$page" - --oem 1 -l "$model" --tessdata-dir "$tessdata" hocr)
    fi
    if ! (
        [[ $name != tesseract ]] || export OMP_THREAD_LIMIT=1
        exec /usr/bin/time -f "%e %U %S" -o "$tmp/time" "${cmd[@]}"
    ) >"$tmp/$name-$2.out" 2>"$tmp/$name.err"; then
        echo "engine.sh: $name failed on $2:" >&2
        cat "$tmp/$name.err" >&2
        exit 1
    fi
    [[ ${3:-} == timed ]] || return 0
    tail -n 1 "$tmp/time" | awk '{ printf "%s %.2f\n", $1, $2 + $3 }' >>"$tmp/$name-$2.times"
}

names=(engine tesseract)
[[ "${THREADED:-0}" == 1 ]] && names+=(threaded)

# One untimed run each, so every timed run finds the models in the page cache.
for name in "${names[@]}"; do run "$name" clean; done

for ((i = 0; i < runs; i++)); do
    # Alternate who goes first, so drift on a shared machine hits both alike.
    if ((i % 2 == 0)); then order=("${names[@]}"); else
        order=(); for ((j = ${#names[@]} - 1; j >= 0; j--)); do order+=("${names[j]}"); done
    fi
    for page in "${pages[@]}"; do
        for name in "${order[@]}"; do run "$name" "$page" timed; done
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
elapsed() { cut -d' ' -f1 "$tmp/$1-$2.times" | median; }
cpu() { cut -d' ' -f2 "$tmp/$1-$2.times" | median; }

echo "tesseract's model: $model from $tessdata; $runs runs each, alternating"
for page in "${pages[@]}"; do
    found=$(grep -c 'class="ocr_line"' "$tmp/engine-$page.out" || true)
    echo
    echo "$page page ($(identify -format '%wx%h' "$(image "$page")"), $found lines):"
    printf '%-44s %10s %10s\n' "" "elapsed s" "cpu s"
    printf '%-44s %10s %10s\n' "ocroscript --tesslanguage=eus" "$(elapsed engine "$page")" \
        "$(cpu engine "$page")"
    printf '%-44s %10s %10s\n' "OMP_THREAD_LIMIT=1 tesseract -l $model hocr" \
        "$(elapsed tesseract "$page")" "$(cpu tesseract "$page")"
    if [[ "${THREADED:-0}" == 1 ]]; then
        printf '%-44s %10s %10s\n' "tesseract -l $model hocr (default threads)" \
            "$(elapsed threaded "$page")" "$(cpu threaded "$page")"
    fi
    awk -v e="$(elapsed engine "$page")" -v t="$(elapsed tesseract "$page")" \
        'BEGIN { printf "ratio ocroscript / tesseract (medians): %.3f\n", e / t }'
done
