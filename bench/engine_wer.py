#!/usr/bin/env python3
"""Word error rate of each Tesseract model on rendered Basque pages.

Usage: python3 bench/engine_wer.py [BIN_DIR]

Renders a few Basque paragraphs in several fonts, clean at 300 dpi and degraded (150 and
100 dpi with blur and noise), reads each with `tesseract -l MODEL` on one thread, and prints the word error
rate per model. With BIN_DIR (holding ocroscript) it adds `ocroscript --tesslanguage=eus`.
"""
import html
import os
import re
import subprocess
import sys
import tempfile

CONVERT = "/usr/bin/convert-im6.q16"
TESSDATA = "/usr/share/tesseract-ocr/5/tessdata"
MODELS = ["eus", "Latin", "eng", "eus+eng"]

TEXTS = [
    "Euskal Herriko mendietan udazkena iristen denean, basoak kolorez betetzen dira. "
    "Artzainek ardiak larreetatik jaisten dituzte, eta herrietako plazetan azoka handiak "
    "egiten dira. Haurrek gaztainak biltzen dituzte bidean, eta zaharrek garai bateko "
    "ipuinak kontatzen dituzte sutondoan. Iruñeko kaleetan jende asko ibiltzen da "
    "larunbat goizetan, ogia eta gazta erosteko.",
    "Liburutegi berria joan den astean ireki zuten udaletxearen ondoan. Bertan hamar mila "
    "liburu baino gehiago daude, gehienak euskaraz idatziak. Andereñoak ikasleekin etorri "
    "ziren lehen egunean, eta bakoitzak liburu bat aukeratu zuen etxera eramateko. "
    "Liburuzainak esan zuenez, irakurzaletasuna txikitatik landu behar da, familian eta "
    "eskolan.",
    "Itsasoa lasai zegoen goiz hartan, eta arrantzaleak portutik atera ziren eguzkia "
    "atera baino lehen. Txalupa txikietan hegaluzea eta antxoa harrapatzen zituzten, "
    "amonek eta aitonek urte luzez egin zuten bezala. Arratsaldean, kaian saltzen zuten "
    "arraina, eta tabernetan abestiak entzuten ziren gauera arte. Güeñesko lagunak ere "
    "hurbildu ziren jaira.",
    "Hizkuntza bat bizirik mantentzeko, ezinbestekoa da eguneroko bizitzan erabiltzea. "
    "Ez da nahikoa eskolan ikastea; lagunekin, lanean eta kalean hitz egin behar da. "
    "Azken urteotan, euskarazko telebista, irratia eta egunkariak asko zabaldu dira, eta "
    "gazteek sare sozialetan ere euskaraz idazten dute. Hala ere, bide luzea dago "
    "oraindik egiteko.",
]

FONTS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf",
    "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf",
]


# (name, dpi, blur sigma, noise attenuation); blur and noise are seeded, so pages repeat.
CONDITIONS = [
    ("300dpi", 300, 0, 0),
    ("150dpi blur noise", 150, 0.8, 0.4),
    ("100dpi blur noise", 100, 1.0, 0.8),
]


def render(text, font, path, condition):
    _, dpi, blur, noise = condition
    width = 7 * dpi  # a 7 inch text column
    args = [CONVERT, "-density", str(dpi), "-units", "PixelsPerInch", "-size", f"{width}x",
            "-background", "white", "-fill", "black", "-font", font, "-pointsize", "11",
            "caption:" + text, "-bordercolor", "white", "-border", str(dpi // 3)]
    if blur:
        args += ["-seed", "7", "-blur", f"0x{blur}", "-attenuate", str(noise), "+noise",
                 "Gaussian"]
    args += ["-alpha", "off", "-colorspace", "Gray", "-depth", "8", path]
    subprocess.run(args, check=True)


def words(text):
    return text.split()


def wer(reference, hypothesis):
    ref, hyp = words(reference), words(hypothesis)
    row = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        prev, row[0] = row[0], i
        for j, h in enumerate(hyp, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (r != h))
    return row[len(hyp)] / len(ref)


def tesseract(image, model):
    env = dict(os.environ, OMP_THREAD_LIMIT="1")
    out = subprocess.run(["tesseract", image, "-", "-l", model, "--oem", "1",
                          "--tessdata-dir", TESSDATA],
                         env=env, capture_output=True, text=True, check=True)
    return out.stdout


def ocroscript(bin_dir, image):
    out = subprocess.run([os.path.join(bin_dir, "ocroscript"), "recognize",
                          "--tesslanguage=eus", image],
                         capture_output=True, text=True, check=True)
    lines = re.findall(r'<span class="ocr_line"[^>]*>(.*?)</span>', out.stdout)
    return "\n".join(html.unescape(line) for line in lines)


def main():
    bin_dir = sys.argv[1] if len(sys.argv) > 1 else None
    columns = MODELS + (["ocroscript eus"] if bin_dir else [])
    totals = {c: [] for c in columns}
    print("%-30s" % "page" + "".join("%16s" % c for c in columns))
    with tempfile.TemporaryDirectory() as tmp:
        for condition in CONDITIONS:
            for t, text in enumerate(TEXTS):
                font = FONTS[t % len(FONTS)]
                name = "%s %s" % (os.path.basename(font).split("-")[0].split(".")[0],
                                  condition[0])
                image = os.path.join(tmp, "page.png")
                render(text, font, image, condition)
                row = []
                for c in columns:
                    hyp = ocroscript(bin_dir, image) if c == "ocroscript eus" else tesseract(
                        image, c)
                    rate = wer(text, hyp)
                    totals[c].append(rate)
                    row.append("%15.1f%%" % (100 * rate))
                print("%-30s" % name + "".join(row), flush=True)
    print("%-30s" % "mean" + "".join(
        "%15.1f%%" % (100 * sum(v) / len(v)) for v in totals.values()))


if __name__ == "__main__":
    main()
