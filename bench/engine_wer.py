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
from ocrpages.text import SAMPLE_PARAGRAPHS  # noqa: E402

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
            for t, text in enumerate(SAMPLE_PARAGRAPHS):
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
