#!/usr/bin/env python3
"""Word error rate of each Tesseract model on bench/quality's pages, per level.

Usage: python3 bench/engine_models.py [--half check|tune] [--pages N]   (default check, 3)

Renders the first N pages of the half at every level of bench/quality (same fonts, same
images) and reads each with `tesseract -l MODEL` for the models of bench/engine_wer.py, one
thread each; the rates are over the dialog's words, as bench/quality counts them.
"""
import argparse
import concurrent.futures
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from ocrpages import engine, levels, rendering, text  # noqa: E402
from ocrpages.scoring import distance, tokens  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--half", default="check", choices=["check", "tune"])
    parser.add_argument("--pages", type=int, default=3)
    args = parser.parse_args()
    jobs = []
    for p, paragraphs in enumerate(text.page_texts(args.half, args.pages)):
        for l, level in enumerate(levels.LEVELS):
            jobs.append((level, rendering.level_font(p, l)[1], paragraphs))
    errors, words = {}, {}
    with tempfile.TemporaryDirectory() as tmp:
        def run(job):
            level, font, paragraphs = job
            image = os.path.join(tmp, "%d%s" % (id(job), ".jpg" if level[4] else ".png"))
            rendering.render(paragraphs, font, level, image)
            truth = tokens(" ".join(paragraphs))
            out = [(m, distance(truth, tokens(engine.tesseract(image, m))))
                   for m in engine.MODELS]
            os.unlink(image)
            return level[0], len(truth), out

        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
            for level, count, out in pool.map(run, jobs):
                words[level] = words.get(level, 0) + count
                for model, wrong in out:
                    errors[(level, model)] = errors.get((level, model), 0) + wrong
    print("| level | words | " + " | ".join(engine.MODELS) + " |")
    print("| --- | ---: " + "| ---: " * len(engine.MODELS) + "|")
    for level in [lv[0] for lv in levels.LEVELS]:
        print("| %s | %d | " % (level, words[level]) + " | ".join(
            "%.2f%%" % (100.0 * errors[(level, m)] / words[level]) for m in engine.MODELS)
            + " |")


if __name__ == "__main__":
    main()
