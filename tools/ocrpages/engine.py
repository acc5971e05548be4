"""Runs of the engine (ocroscript, as the dialog runs it) and of the tesseract program, and
bench/quality's pages read once and cached.

The cache is BUILD/quality/: a page's hOCR and the engine's seconds, under a name that holds a
hash of the text, font, level and engine binary, so a changed page or engine reads again; the
tesseract program's hOCR of the page beside it, under a hash of the page and the program's
version.
"""
import concurrent.futures
import hashlib
import os
import re
import shlex
import subprocess
import sys
import time

from . import facts, levels, rendering, scoring, text

# The baseline the engine must beat reads with Debian's Latin model, as a user would run it.
BASELINE_MODEL = "Latin"
# The models bench/engine_wer.py and bench/engine_models.py compare.
MODELS = ["eus", "Latin", "eng", "eus+eng"]


def ocroscript_command(bin_dir, image):
    """The engine as the dialog runs it: `ocroscript recognize --tesslanguage=eus IMAGE`."""
    return [os.path.join(bin_dir, "ocroscript"), "recognize", "--tesslanguage=eus", image]


def ocroscript(bin_dir, image):
    """The engine's hOCR (bytes) of the image."""
    return subprocess.run(ocroscript_command(bin_dir, image), capture_output=True,
                          check=True).stdout


def reading(bin_dir, args, image):
    """The hOCR (bytes) of bench/reading.cpp's program, the engine with other reading choices:
    `args` is a string of its options (e.g. "--set thresholding_method=0"); it reads eus unless
    they name another language."""
    command = [os.path.join(bin_dir, "reading")] + shlex.split(args)
    if not any(a.startswith("--tesslanguage=") for a in command):
        command.append("--tesslanguage=eus")
    out = subprocess.run(command + [image], capture_output=True, check=True)
    # What it judged of the page goes with the page, for reading_notes().
    notes = out.stderr.decode("utf-8", "replace").strip().replace("--", "- -")
    return out.stdout + ("<!-- reading: %s -->\n" % notes).encode()


def reading_notes(hocr):
    """What the reading program judged of a page ({"x_height": "9.50", ...}) from its hOCR,
    or {} for the engine's own."""
    match = re.search(r"<!-- reading: (.*?) -->", hocr)
    words = match.group(1).split() if match else []
    return dict(zip(words[::2], words[1::2]))


def recognise(bin_dir, image):
    """The text the engine reads on the image, a line each."""
    return scoring.spans_text(ocroscript(bin_dir, image).decode("utf-8", "replace"))


def tessdata():
    """The system's Tesseract models, as the build found them."""
    return facts.get("system_tessdata")


def tesseract(image, model):
    """The tesseract program's text with the model, on one thread."""
    command, env = baseline(image, model=model, hocr=False)
    return subprocess.run(command, env=env, capture_output=True, text=True, check=True).stdout


def baseline(image, one_thread=True, model=None, hocr=True):
    """The command and environment of the baseline, `OMP_THREAD_LIMIT=1 tesseract IMAGE -
    --oem 1 -l Latin --tessdata-dir TESSDATA hocr`; without `one_thread`, the environment is
    the caller's, OpenMP's threads and all. Another `model`, or plain text without `hocr`, for
    comparing models."""
    env = dict(os.environ, OMP_THREAD_LIMIT="1") if one_thread else dict(os.environ)
    return ["tesseract", image, "-", "--oem", "1", "-l", model or BASELINE_MODEL,
            "--tessdata-dir", tessdata()] + (["hocr"] if hocr else []), env


def tesseract_hocr(image):
    """The baseline's hOCR (bytes) of the image."""
    command, env = baseline(image)
    return subprocess.run(command, env=env, capture_output=True, check=True).stdout


def tesseract_version():
    out = subprocess.run(["tesseract", "--version"], capture_output=True, text=True)
    return (out.stdout + out.stderr).split("\n")[0]


def binary_hash(bin_dir, program="ocroscript"):
    """The hash of the engine's binary (or another program of the build) and of the model data
    the build puts beside it, part of the key of every cached reading."""
    digest = hashlib.sha1()
    with open(os.path.join(bin_dir, program), "rb") as f:
        digest.update(f.read())
    tessdata = os.path.join(bin_dir, "tessdata")
    if os.path.isdir(tessdata):
        for name in sorted(os.listdir(tessdata)):
            if name.startswith("Latin_eus."):
                digest.update(name.encode())
                with open(os.path.join(tessdata, name), "rb") as f:
                    digest.update(f.read())
    return digest.hexdigest()


def key(*parts):
    """A short hash of what a cached reading depends on."""
    return hashlib.sha1(repr(parts).encode()).hexdigest()[:10]


def read_pages(pages, bin_dir, draw, jobs=2, log=sys.stderr, baseline=False, program=None,
               program_text=scoring.spans_text):
    """Reads each page (a dict with hocr, suffix, and with `baseline` tesseract_hocr: the cache
    paths and the image's file suffix) with the engine, and with `baseline` the tesseract
    program too, unless cached; draw(page, image) renders it. Adds raw and seconds (the
    engine's text and time, of the run that made the cache), and tesseract and
    tesseract_seconds. `program(image)`, the hOCR bytes of another reading, stands in for the
    engine's when given, its text taken by `program_text`."""
    read_engine = program or (lambda image: ocroscript(bin_dir, image))

    def read(page, path, program, text_of):
        """Reads the page with program(image) into `path` unless cached; its seconds and
        text."""
        seconds_path = path + ".seconds"
        if not (os.path.exists(path) and os.path.exists(seconds_path)):
            image = path + page["suffix"]
            draw(page, image)
            start = time.monotonic()
            out = program(image)
            spent = time.monotonic() - start
            os.unlink(image)
            with open(path, "wb") as f:
                f.write(out)
            with open(seconds_path, "w") as f:
                f.write("%.3f\n" % spent)
            print("  read %s (%.1f s)" % (os.path.basename(path), spent), file=log, flush=True)
        with open(seconds_path) as f:
            seconds = float(f.read())
        with open(path, "rb") as f:
            return seconds, text_of(f.read().decode("utf-8", "replace"))

    def run(page):
        page["seconds"], page["raw"] = read(page, page["hocr"], read_engine, program_text)
        with open(page["hocr"], "rb") as f:
            page["notes"] = reading_notes(f.read().decode("utf-8", "replace"))
        if baseline:
            page["tesseract_seconds"], page["tesseract"] = read(
                page, page["tesseract_hocr"], tesseract_hocr, scoring.words_text)
        return page

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return list(pool.map(run, pages))


def engine_pages(build, half, count, jobs=2, log=sys.stderr, fonts=1, baseline=False):
    """Every page of the half at every level, in `fonts` font families each: dicts with level,
    name, truth, raw (the engine's text), hocr (path), font (file) and seconds (the engine's,
    of the run that made the cache); with `baseline`, also tesseract (the tesseract program's
    text) and tesseract_seconds."""
    cache = os.path.join(build, "quality")
    os.makedirs(cache, exist_ok=True)
    bin_dir = os.path.join(build, "bin")
    engine_hash = binary_hash(bin_dir)
    version = tesseract_version() if baseline else None
    work = []
    for p, paragraphs in enumerate(text.page_texts(half, count)):
        for l, level in enumerate(levels.LEVELS):
            for f in range(fonts):
                font = rendering.level_font(p, l, f)
                name = "%s%02d-%s-%s-%s" % (half, p + 1, level[0], font[0],
                                            key(paragraphs, font, level, engine_hash))
                page = {"level": level[0], "name": name, "truth": "\n".join(paragraphs),
                        "hocr": os.path.join(cache, name + ".hocr"),
                        "suffix": ".jpg" if level[4] else ".png",
                        "paragraphs": paragraphs, "font": font[1], "condition": level}
                if baseline:
                    page["tesseract_hocr"] = os.path.join(cache, "%s%02d-%s-%s-%s.tesseract" % (
                        half, p + 1, level[0], font[0], key(paragraphs, font, level, version)))
                work.append(page)
    return read_pages(work, bin_dir, lambda page, image: rendering.render(
        page["paragraphs"], page["font"], page["condition"], image), jobs, log, baseline)
