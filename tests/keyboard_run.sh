#!/bin/bash
# A whole run from the keyboard, as a user without a mouse makes it: type the image path, Tab to
# the result field and type it, Tab to "OCR" and press it; once the page has opened, one Escape
# closes the program with status 0. A fake engine and a fake browser stand in for the real ones.
set -u
source "$(dirname "$0")/dialog_run.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/bin" "$dir/data/applications" "$dir/config"

cat > "$dir/page.hocr" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN
    http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head><title></title></head>
<body><span class="ocr_line" title="bbox 10 20 300 60">Kaixo mundua</span></body>
</html>
EOF
printf '#!/bin/sh\ncat "%s/page.hocr"\n' "$dir" > "$dir/bin/ocroscript"
# The browser, both ways the toolkit may take: GIO's handler and xdg-open.
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/browser.log"\n' "$dir" > "$dir/browser"
cp "$dir/browser" "$dir/bin/xdg-open"
chmod 755 "$dir/bin/ocroscript" "$dir/browser" "$dir/bin/xdg-open"
printf '[Desktop Entry]\nType=Application\nName=Fake browser\nExec=%s/browser %%u\nMimeType=text/html;application/xhtml+xml;\n' \
    "$dir" > "$dir/data/applications/fake-browser.desktop"
printf '[Default Applications]\ntext/html=fake-browser.desktop\napplication/xhtml+xml=fake-browser.desktop\n' \
    > "$dir/config/mimeapps.list"
printf 'x' > "$dir/orria.png"
export PATH="$dir/bin:$PATH" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config"
export XDG_DATA_DIRS="$dir/data:/usr/local/share:/usr/share"
unset BROWSER

start_dialog "$1"
xdotool windowfocus --sync "$window"
sleep 0.3
# The tab order is the dialog's: image field, its "Arakatu", result field, its "Arakatu", the
# checkbox, "Utzi", "OCR".
xdotool type --delay 5 "$dir/orria.png"
xdotool key Tab Tab
xdotool type --delay 5 "$dir/orria.html"
xdotool key Tab Tab Tab Tab space
for _ in $(seq 100); do [ -s "$dir/browser.log" ] && break; sleep 0.1; done
if ! grep -q 'position:absolute; left:10px; top:20px;' "$dir/orria.html" 2>/dev/null; then
    echo "no page was written"; kill $pid; exit 1
fi
[ -s "$dir/browser.log" ] || { echo "the page was not opened"; kill $pid; exit 1; }
close_dialog
