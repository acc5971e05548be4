#!/usr/bin/env python3
"""Word error rate of each Tesseract model on rendered Basque pages.

Usage: python3 bench/engine_wer.py [BIN_DIR]

Renders a few Basque paragraphs in several fonts, clean at 300 dpi and degraded (150 and
100 dpi with blur and noise), reads each with `tesseract -l MODEL` on one thread, and prints
the word error rate (white-space words) per model. With BIN_DIR (holding ocroscript) it adds
`ocroscript --tesslanguage=eus`. ImageMagick and Tesseract's models are those of BIN_DIR's
build (without it, tools/ocrpages/facts.py's default).
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from ocrpages import engine, facts, levels, rendering  # noqa: E402
from ocrpages.scoring import word_error_rate  # noqa: E402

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

# A text a font, in turn.
FONTS = [path for _, path in rendering.FONTS[:4]]


def main():
    bin_dir = sys.argv[1] if len(sys.argv) > 1 else None
    if bin_dir:
        facts.use_bin(bin_dir)
    columns = engine.MODELS + (["ocroscript eus"] if bin_dir else [])
    totals = {c: [] for c in columns}
    print("%-30s" % "page" + "".join("%16s" % c for c in columns))
    with tempfile.TemporaryDirectory() as tmp:
        for condition in levels.MODEL_CONDITIONS:
            for t, text in enumerate(TEXTS):
                font = FONTS[t % len(FONTS)]
                name = "%s %s" % (os.path.basename(font).split("-")[0].split(".")[0],
                                  condition[0])
                image = os.path.join(tmp, "page.png")
                rendering.render([text], font, condition, image, gaps=False)
                row = []
                for c in columns:
                    hyp = engine.recognise(bin_dir, image) if c == "ocroscript eus" else \
                        engine.tesseract(image, c)
                    rate = word_error_rate(text, hyp)
                    totals[c].append(rate)
                    row.append("%15.1f%%" % (100 * rate))
                print("%-30s" % name + "".join(row), flush=True)
    print("%-30s" % "mean" + "".join(
        "%15.1f%%" % (100 * sum(v) / len(v)) for v in totals.values()))


if __name__ == "__main__":
    main()
