#!/usr/bin/env bash
# Builds the Debian package and tries it as a user would, on a Debian 12 system that has never
# seen the build tree: a fresh debootstrap chroot installs it with apt-get, starts the installed
# program under Xvfb, types a rendered Basque page and an output path into the dialog, presses
# "OCR" and checks the written page; then the same with a three-page PDF. Prints how long each
# step took.
#
# Usage (as root): bash bench/package.sh [BUILD_DIR]     (default build-deb)
# KEEP_CHROOT=1 leaves the chroot in place for a look afterwards.
# The chroot's base system is cached in BUILD_DIR/bookworm-minbase.tar; every run unpacks it
# into a new folder, so no run sees what an earlier one installed.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
build=${1:-build-deb}
mirror=http://deb.debian.org/debian
[[ $(id -u) -eq 0 ]] || { echo "package.sh: run as root (debootstrap, chroot, mount)" >&2; exit 1; }

start=$SECONDS
step() { printf '%4ds  %s\n' $((SECONDS - start)) "$*"; }

# debootstrap makes the chroot; ImageMagick renders the page (the build finds its convert);
# img2pdf makes the PDF.
for package in debootstrap imagemagick img2pdf; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$package" >/dev/null
done

step "building the package in $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target zaldorin ocroscript >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/zaldorin_*.deb | head -1)
step "package: $deb"
dpkg-deb --field "$deb" Package Version Depends | sed 's/^/        /'

base="$build/bookworm-minbase.tar"
if [[ ! -f $base ]]; then
    step "making the base system (debootstrap, once)"
    seed=$(mktemp -d /var/tmp/zaldorin-seed.XXXXXX)
    debootstrap --variant=minbase bookworm "$seed" "$mirror" >/dev/null
    tar -C "$seed" -cf "$base.part" . && mv "$base.part" "$base"
    rm -rf "$seed"
fi

root=$(mktemp -d /var/tmp/zaldorin-chroot.XXXXXX)
chmod 755 "$root"  # apt inside drops to its own user to download
cleanup() {
    for mount in dev/pts dev proc; do umount -l "$root/$mount" 2>/dev/null || true; done
    if [[ -n ${KEEP_CHROOT:-} ]]; then echo "package.sh: the chroot is kept in $root"; return; fi
    # Never delete through a mount that is still there: /dev is the host's own.
    if grep -q " $root/" /proc/mounts; then
        echo "package.sh: $root still has mounts; left in place" >&2
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

# The page, rendered here by the benchmarks' renderer: the chroot gets only the package and
# the image.
mkdir -p "$root/root/orria"
PYTHONPATH="$repo/tools" python3 -m ocrpages.rendering --build "$build" --font dejavusans \
    --pointsize 14 --dpi 300 --margin 150 "$root/root/orria/euskara.png" \
    "Gaur goizean liburutegira joan gara." "Euskal Herriko mendiak oso ederrak dira." \
    "Ikasleek azterketa gainditu dute iaz."
# The document: three pages of two lines each, a PDF of the images as they are.
pdf_words=()
for number in 1 2 3; do
    case $number in
        1) text=("Lehen orrialdean hasten gara." "Mendiko bidea luzea da baina ederra.") ;;
        2) text=("Bigarren orrialdean euria dago." "Haurrak etxean daude jolasean.") ;;
        3) text=("Hirugarren orrialdea amaiera da." "Ogia plazan erosi genuen goizean.") ;;
    esac
    PYTHONPATH="$repo/tools" python3 -m ocrpages.rendering --build "$build" --font dejavusans \
        --pointsize 14 --dpi 300 --margin 150 "$root/root/orria/$number.png" "${text[@]}"
    read -ra first <<<"${text[0]}"
    pdf_words+=("${first[0]}")
done
img2pdf "$root/root/orria/"{1,2,3}.png -o "$root/root/orria/dokumentua.pdf"
rm "$root/root/orria/"{1,2,3}.png
cp "$deb" "$root/root/"

step "installing the package in a clean chroot (apt-get install ./$(basename "$deb"))"
in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive "$@"; }
apt=(apt-get -qq -o APT::Sandbox::User=root)
in_root "${apt[@]}" update >/dev/null
in_root "${apt[@]}" install -y "/root/$(basename "$deb")" >/dev/null
# Only to drive the dialog: a display, key presses, and a browser that writes down its address.
in_root "${apt[@]}" install -y --no-install-recommends xvfb xauth xdotool >/dev/null
mkdir -p "$root/root/fakebin"
cat > "$root/root/fakebin/xdg-open" <<'EOF'
#!/bin/sh
printf '%s\n' "$1" >> /root/browser.log
EOF
chmod 755 "$root/root/fakebin/xdg-open"
step "installed: $(in_root dpkg-query -W -f='${Package} ${Version} ${Status}' zaldorin)"

step "starting the installed program under Xvfb and running OCR through the dialog"
cat > "$root/root/drive.sh" <<'EOF'
#!/bin/bash
# drive.sh IMAGE OUTPUT: one OCR run through the dialog.
set -u
image=$1 output=$2
rm -f /root/browser.log
# The browser is found as the program finds it on a desktop without one registered: xdg-open.
export HOME=/root PATH=/root/fakebin:$PATH NO_AT_BRIDGE=1
Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
export DISPLAY=:7
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
zaldorin & program=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zaldorin$' | head -1)
[ -n "$window" ] || { echo "the dialog did not appear"; kill $program $xvfb; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.5
# Focus starts in the image field; the tab order is the dialog's: image field, its browse
# button, output field, its browse button, the checkbox, "Utzi", "OCR".
xdotool type --delay 5 "$image"
xdotool key Tab Tab
xdotool type --delay 5 "$output"
xdotool key Tab Tab Tab Tab space
for _ in $(seq 600); do [ -s /root/browser.log ] && break; sleep 0.1; done
sleep 0.5
# Anything but the dialog on screen now is a message the user would have to read.
for other in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$other" = "$window" ] || echo "window on screen: $(xdotool getwindowname "$other")"
done
xdotool windowfocus --sync "$window" key Escape 2>/dev/null
for _ in $(seq 100); do kill -0 $program 2>/dev/null || break; sleep 0.1; done
kill -0 $program 2>/dev/null && { echo "the program did not end after Escape"; kill $program; }
wait $program; status=$?
kill $xvfb
echo "program exit status $status"
exit $status
EOF
chmod 755 "$root/root/drive.sh"
in_root /root/drive.sh /root/orria/euskara.png /root/orria/euskara.html ||
    { echo "package.sh: the dialog run failed" >&2; exit 1; }

page="$root/root/orria/euskara.html"
[[ -s $page ]] || { echo "package.sh: no page was written" >&2; exit 1; }
lines=$(grep -o 'class="ocr_line"' "$page" | wc -l)
placed=$(grep -o 'style="position:absolute; left:[0-9]*px; top:[0-9]*px;' "$page" | wc -l)
step "written: $lines lines, $placed placed; the browser was asked to open $(cat "$root/root/browser.log")"
missing=0
for word in Gaur goizean liburutegira Euskal Herriko mendiak ederrak Ikasleek azterketa gainditu; do
    grep -q "$word" "$page" || { echo "        missing word: $word"; missing=$((missing + 1)); }
done
if [[ $lines -ne 3 || $placed -ne 3 || $missing -gt 1 ]]; then
    echo "package.sh: the written page is not what the scan holds:" >&2
    sed 's/^/        /' "$page" >&2
    exit 1
fi
step "the installed package read the page"

step "a three-page PDF through the dialog"
in_root /root/drive.sh /root/orria/dokumentua.pdf /root/orria/dokumentua.html ||
    { echo "package.sh: the dialog run on the PDF failed" >&2; exit 1; }
page="$root/root/orria/dokumentua.html"
[[ -s $page ]] || { echo "package.sh: no page was written for the PDF" >&2; exit 1; }
pages=$(grep -o 'class="ocr_page"' "$page" | wc -l)
lines=$(grep -o 'class="ocr_line"' "$page" | wc -l)
placed=$(grep -o 'style="position:absolute; left:[0-9]*px; top:[0-9]*px;' "$page" | wc -l)
step "written: $pages pages, $lines lines, $placed placed"
# Each page's first word, in the order of the pages.
order=$(grep -o "${pdf_words[0]}\|${pdf_words[1]}\|${pdf_words[2]}" "$page" | tr '\n' ' ')
if [[ $pages -ne 3 || $lines -ne 6 || $placed -ne 6 || $order != "${pdf_words[*]} " ]]; then
    echo "package.sh: the written PDF is not what the scans hold (pages in order: $order):" >&2
    sed 's/^/        /' "$page" >&2
    exit 1
fi
step "the installed package read the PDF: done"
