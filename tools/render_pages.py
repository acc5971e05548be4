#!/usr/bin/env python3
"""Renders the Basque catalog text as pages, clean and degraded, and keeps what the engine read.

Usage: python3 tools/render_pages.py [BIN_DIR] [OUT_DIR]
       (defaults: build/bin, which holds ocroscript, and bench/pages)

The text is GTK 3's and GLib's (tools/ocrpages/text.py), cut into pages of about 280 words.
Each page is rendered in five conditions (levels.CONDITIONS), each in another font, from
clean 300 dpi to 100-110 dpi with blur, noise and strong JPEG compression; blur and noise are
seeded, so the images repeat exactly. Writes OUT_DIR/tNN.txt (the truth, a paragraph a line)
and OUT_DIR/tNN-CONDITION-FONT.ocr.txt (the text of the engine's ocr_line spans, a line each)
and prints each page's word error rate (white-space words). Images are made in a temporary
folder and not kept.
"""
import concurrent.futures
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ocrpages import engine, facts, levels, text  # noqa: E402
from ocrpages.rendering import FONTS, render  # noqa: E402
from ocrpages.scoring import word_error_rate  # noqa: E402


def main():
    bin_dir = sys.argv[1] if len(sys.argv) > 1 else "build/bin"
    out_dir = sys.argv[2] if len(sys.argv) > 2 else "bench/pages"
    facts.use_bin(bin_dir)
    os.makedirs(out_dir, exist_ok=True)
    jobs = []
    for p, paragraphs in enumerate(text.catalog_pages(), 1):
        name = "t%02d" % p
        with open(os.path.join(out_dir, name + ".txt"), "w", encoding="utf-8") as f:
            f.write("".join(paragraph + "\n" for paragraph in paragraphs))
        for c, condition in enumerate(levels.CONDITIONS):
            font = FONTS[(p + c) % len(FONTS)]
            jobs.append((paragraphs, "%s-%s-%s" % (name, condition[0], font[0]), font[1],
                         condition))

    with tempfile.TemporaryDirectory() as tmp:
        def run(job):
            paragraphs, name, font, condition = job
            image = os.path.join(tmp, name + (".jpg" if condition[4] else ".png"))
            render(paragraphs, font, condition, image)
            read = engine.recognise(bin_dir, image)
            os.unlink(image)
            with open(os.path.join(out_dir, name + ".ocr.txt"), "w", encoding="utf-8") as f:
                f.write(read)
            return name, word_error_rate(" ".join(paragraphs), read)

        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
            for name, rate in pool.map(run, jobs):
                print("%-36s %6.2f%%" % (name, 100 * rate), flush=True)


if __name__ == "__main__":
    main()
