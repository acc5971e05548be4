#!/usr/bin/env python3
"""Reading choices of the engine measured on the tuning half of bench/quality's pages.

Usage: bench/reading.py [--build DIR] [--pages N] [--levels A,B] [--jobs N] VARIANT...

A VARIANT is NAME=ARGS, ARGS being options of the `reading` program (bench/reading.cpp:
--x-height SMALL:TARGET:MAX with --enlarge-jpeg for the JPEG levels, --lanczos,
--set NAME=VALUE, --tesslanguage=LANG; without --tesslanguage it reads with eus), or the
word `tesseract` for the tesseract program (Latin, one thread). An ARGS that starts with
`jpegqs:Q ` reads JPEG pages judged below quality Q after Debian's jpegqs has smoothed them,
with the rest of ARGS. Prints each variant's raw word error rate and seconds per page at
every level.
Only the tuning half is read: choices are never made on the checking half. Images and
results are cached in BUILD/reading/.
"""
import argparse
import concurrent.futures
import hashlib
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from ocrpages import REPO, engine, facts, levels, rendering, text  # noqa: E402
from ocrpages.build import build  # noqa: E402
from ocrpages.scoring import distance, spans_text, tokens, words_text  # noqa: E402


def program_of(args):
    """The variant's ARGS without the jpegqs step."""
    return args.partition(" ")[2] if args.startswith("jpegqs:") else args


def run_variant(build_dir, args, image):
    if args.startswith("jpegqs:"):
        below, _, rest = args[len("jpegqs:"):].partition(" ")
        if image.endswith(".jpg") and 0 < rendering.jpeg_quality(image) < int(below):
            # A name of its own: two variants may smooth one page at once.
            handle, smoothed = tempfile.mkstemp(suffix=".jpg", dir=os.path.dirname(image))
            os.close(handle)
            subprocess.run(["jpegqs", "--info", "0", image, smoothed], check=True)
            try:
                return run_variant(build_dir, rest, smoothed)
            finally:
                os.unlink(smoothed)
        return run_variant(build_dir, rest, image)
    if args == "tesseract":
        command, env = engine.baseline(image)
        start = time.monotonic()
        out = subprocess.run(command, env=env, capture_output=True, check=True).stdout
    else:
        start = time.monotonic()
        out = engine.reading(os.path.join(build_dir, "bin"), args, image)
    return time.monotonic() - start, out.decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build"))
    parser.add_argument("--pages", type=int, default=10)
    parser.add_argument("--levels", help="comma-separated level names (all)")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("variants", nargs="+")
    args = parser.parse_args()
    # The README's build: configured as the README configures it, if it is new.
    build(args.build, ["reading"], build_type="RelWithDebInfo")
    facts.use(args.build)
    with open(os.path.join(args.build, "bin", "reading"), "rb") as f:
        binary = hashlib.sha1(f.read()).hexdigest()
    wanted = set(args.levels.split(",")) if args.levels else None
    cache = os.path.join(args.build, "reading")
    os.makedirs(cache, exist_ok=True)
    variants = [v.split("=", 1) if "=" in v else (v, v) for v in args.variants]
    work = []
    for p, paragraphs in enumerate(text.page_texts("tune", args.pages)):
        for l, level in enumerate(levels.LEVELS):
            if wanted and level[0] not in wanted:
                continue
            font = rendering.level_font(p, l)
            key = hashlib.sha1(repr((paragraphs, font, level)).encode()).hexdigest()[:10]
            image = os.path.join(cache, "%s-%02d-%s%s" % (level[0], p + 1, key,
                                                          ".jpg" if level[4] else ".png"))
            for name, variant in variants:
                work.append((level[0], paragraphs, font, level, image, name, variant))

    def render(job):
        _, paragraphs, font, level, image, _, _ = job
        if not os.path.exists(image):
            tmp = image + ".part" + os.path.splitext(image)[1]
            rendering.render(paragraphs, font[1], level, tmp)
            os.replace(tmp, image)

    def run(job):
        level_name, paragraphs, font, level, image, name, variant = job
        who = binary if program_of(variant) != "tesseract" else "tesseract"
        result = os.path.join(cache, hashlib.sha1(repr((image, variant, who)).encode())
                              .hexdigest()[:16] + ".out")
        if not os.path.exists(result):
            seconds, hocr = run_variant(args.build, variant, image)
            with open(result, "w", encoding="utf-8") as f:
                f.write("%.3f\n%s" % (seconds, hocr))
        with open(result, encoding="utf-8") as f:
            seconds = float(f.readline())
            hocr = f.read()
        truth = tokens("\n".join(paragraphs))
        # The tesseract program's lines hold a span per word.
        read = words_text(hocr) if program_of(variant) == "tesseract" else spans_text(hocr)
        return level_name, name, len(truth), distance(truth, tokens(read)), seconds

    totals = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        list(pool.map(render, list({job[4]: job for job in work}.values())))
        for level_name, name, words, errors, seconds in pool.map(run, work):
            t = totals.setdefault((level_name, name), [0, 0, 0.0, 0])
            t[0] += words
            t[1] += errors
            t[2] += seconds
            t[3] += 1
    names = [name for name, _ in variants]
    print("tuning half, %d pages per level; WER raw (s/page)\n" % args.pages)
    print("| level | " + " | ".join(names) + " |")
    print("| --- " + "| ---: " * len(names) + "|")
    level_names = [lv[0] for lv in levels.LEVELS if not wanted or lv[0] in wanted]
    for level_name in level_names + ["all"]:
        cells = []
        for name in names:
            rows = [totals[(lv, name)] for lv in level_names] if level_name == "all" else \
                [totals[(level_name, name)]]
            words, errors = sum(r[0] for r in rows), sum(r[1] for r in rows)
            seconds, count = sum(r[2] for r in rows), sum(r[3] for r in rows)
            cells.append("%.2f%% (%.2f)" % (100.0 * errors / words, seconds / count))
        print("| %s | %s |" % (level_name, " | ".join(cells)))


if __name__ == "__main__":
    main()
