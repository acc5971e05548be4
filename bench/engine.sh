#!/usr/bin/env bash
# Times `ocroscript recognize --tesslanguage=eus` against the tesseract program on one thread,
# same model and data folder, on a Basque page rendered here. Runs alternate; prints medians.
#
# Usage: bash bench/engine.sh [BIN_DIR]   (BIN_DIR holds ocroscript; default build/bin)
# RUNS=N sets the repetitions (default 5); THREADED=1 also times tesseract on its default
# OpenMP threads, to show what ocroscript avoids.
set -euo pipefail

bin_dir=${1:-build/bin}
runs=${RUNS:-5}
engine="$bin_dir/ocroscript"
convert=/usr/bin/convert-im6.q16
# What ocroscript reads --tesslanguage=eus with, and where it finds it.
model=Latin
tessdata="$bin_dir/tessdata"
[[ -r "$tessdata/$model.traineddata" ]] || tessdata=/usr/share/tesseract-ocr/5/tessdata

for tool in "$engine" "$convert" /usr/bin/time; do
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
page="$tmp/orria.png"
"$convert" -density 300 -units PixelsPerInch -background white -fill black \
    -font /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf -pointsize 11 -size 2100x \
    "${captions[@]}" -bordercolor white -border 0x25 -append \
    -gravity north -extent 2480x3508 -alpha off -colorspace Gray -depth 8 "$page"

# ocroscript runs as a user would start it: no OMP_* variables.
unset OMP_THREAD_LIMIT OMP_NUM_THREADS OMP_MAX_ACTIVE_LEVELS OMP_DYNAMIC
engine_cmd=("$engine" recognize --tesslanguage=eus "$page")
tesseract_cmd=(tesseract "$page" - -l "$model" --oem 1 --tessdata-dir "$tessdata" hocr)

# Runs $1 ("engine", "tesseract" or "threaded") once; appends "elapsed cpu" seconds to
# $tmp/$1.times when $2 is "timed".
run() {
    local name=$1 cmd
    if [[ $name == engine ]]; then cmd=("${engine_cmd[@]}"); else cmd=("${tesseract_cmd[@]}"); fi
    if ! (
        [[ $name != tesseract ]] || export OMP_THREAD_LIMIT=1
        exec /usr/bin/time -f "%e %U %S" -o "$tmp/time" "${cmd[@]}"
    ) >"$tmp/$name.out" 2>"$tmp/$name.err"; then
        echo "engine.sh: $name failed:" >&2
        cat "$tmp/$name.err" >&2
        exit 1
    fi
    [[ ${2:-} == timed ]] || return 0
    tail -n 1 "$tmp/time" | awk '{ printf "%s %.2f\n", $1, $2 + $3 }' >>"$tmp/$name.times"
}

names=(engine tesseract)
[[ "${THREADED:-0}" == 1 ]] && names+=(threaded)

# One untimed run each, so every timed run finds the model in the page cache.
for name in "${names[@]}"; do run "$name"; done

for ((i = 0; i < runs; i++)); do
    # Alternate who goes first, so drift on a shared machine hits both alike.
    if ((i % 2 == 0)); then order=("${names[@]}"); else
        order=(); for ((j = ${#names[@]} - 1; j >= 0; j--)); do order+=("${names[j]}"); done
    fi
    for name in "${order[@]}"; do run "$name" timed; done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
elapsed() { cut -d' ' -f1 "$tmp/$1.times" | median; }
cpu() { cut -d' ' -f2 "$tmp/$1.times" | median; }

found=$(grep -c 'class="ocr_line"' "$tmp/engine.out" || true)
echo "page: 2480x3508, $found lines; model $model from $tessdata; $runs runs each"
printf '%-44s %10s %10s\n' "" "elapsed s" "cpu s"
printf '%-44s %10s %10s\n' "ocroscript --tesslanguage=eus" "$(elapsed engine)" "$(cpu engine)"
printf '%-44s %10s %10s\n' "OMP_THREAD_LIMIT=1 tesseract -l $model hocr" "$(elapsed tesseract)" \
    "$(cpu tesseract)"
if [[ "${THREADED:-0}" == 1 ]]; then
    printf '%-44s %10s %10s\n' "tesseract -l $model hocr (default threads)" "$(elapsed threaded)" \
        "$(cpu threaded)"
fi
awk -v e="$(elapsed engine)" -v t="$(elapsed tesseract)" \
    'BEGIN { printf "ratio ocroscript / tesseract (medians): %.3f\n", e / t }'
