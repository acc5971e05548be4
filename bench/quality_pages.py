"""Pages, engine runs and scoring shared by bench/quality and tools/learn-substitutions.

Pages are cut from bench/data/quality-text.tsv (bench/quality_text.py), one half at a time,
rendered with tools/render_pages.py's renderer at each level, and read once by the engine as
the dialog runs it; the hOCR is cached in BUILD/quality/ under a name that holds a hash of
the text, font, level and engine binary, so a changed page or engine reads again.
"""
import concurrent.futures
import hashlib
import html
import os
import re
import string
import subprocess
import sys
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, "tools"))
import render_pages  # noqa: E402

TEXT = os.path.join(REPO, "bench", "data", "quality-text.tsv")
WORDS_PER_PAGE = 220
# (name, dpi, blur sigma, noise attenuation, JPEG quality or 0 for PNG): clean to a bad copy.
LEVELS = [
    ("clean300", 300, 0, 0, 0),
    ("scan150", 150, 0.8, 0.4, 60),
    ("copy100", 100, 0.8, 0.6, 30),
    ("bad100", 100, 0.9, 0.8, 15),
]
SEPARATORS = set(string.whitespace) | set(string.punctuation)
LINE = re.compile(r'<span class="ocr_line"[^>]*>(.*?)</span>', re.S)


def tokens(text):
    """Words as MainDialog::CorrectSpanText finds them: ASCII punctuation and space split."""
    out, current = [], []
    for c in text:
        if c in SEPARATORS:
            if current:
                out.append("".join(current))
                current = []
        else:
            current.append(c)
    if current:
        out.append("".join(current))
    return out


def spans_text(markup):
    """The text of the ocr_line spans, a line each."""
    return "".join(html.unescape(re.sub(r"<[^>]*>", "", m)) + "\n" for m in LINE.findall(markup))


def distance(a, b):
    """Levenshtein distance of two sequences (bit-parallel, Myers/Hyyrö)."""
    if not a:
        return len(b)
    peq = {}
    for i, c in enumerate(a):
        peq[c] = peq.get(c, 0) | (1 << i)
    m = len(a)
    mask, high = (1 << m) - 1, 1 << (m - 1)
    pv, mv, score = mask, 0, m
    for c in b:
        eq = peq.get(c, 0)
        xv = eq | mv
        xh = (((eq & pv) + pv) ^ pv) | eq
        ph = mv | (~(xh | pv) & mask)
        mh = pv & xh
        if ph & high:
            score += 1
        elif mh & high:
            score -= 1
        ph = ((ph << 1) | 1) & mask
        mh = (mh << 1) & mask
        pv = mh | (~(xv | ph) & mask)
        mv = ph & xv
    return score


def align(hyp, ref):
    """For each hyp token, the index of the ref token it is matched or substituted with, or
    None (inserted), from a minimal edit script."""
    n, m = len(hyp), len(ref)
    d = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n + 1):
        d[i][0] = i
    for j in range(m + 1):
        d[0][j] = j
    for i in range(1, n + 1):
        row, prev, h = d[i], d[i - 1], hyp[i - 1]
        for j in range(1, m + 1):
            row[j] = min(prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (h != ref[j - 1]))
    out = [None] * n
    i, j = n, m
    while i > 0 and j > 0:
        if d[i][j] == d[i - 1][j - 1] + (hyp[i - 1] != ref[j - 1]):
            out[i - 1] = j - 1
            i, j = i - 1, j - 1
        elif d[i][j] == d[i - 1][j] + 1:
            i -= 1
        else:
            j -= 1
    return out


def page_texts(half, count):
    """Up to `count` pages of the half, paragraphs of strings; catalogs are interleaved so
    every page mixes them."""
    by_catalog = {}
    with open(TEXT, encoding="utf-8") as f:
        for line in f:
            h, catalog, text = line.rstrip("\n").split("\t")
            if h == half:
                by_catalog.setdefault(catalog, []).append(text)
    queues = list(by_catalog.values())
    mixed, i = [], 0
    while i < max(map(len, queues), default=0):
        for q in queues:
            if i < len(q):
                mixed.append(q[i])
        i += 1
    pages, page, paragraph, words = [], [], [], 0
    for text in mixed:
        paragraph.append(text if text[-1] in ".:?!…" else text + ".")
        words += len(text.split())
        if sum(len(t.split()) for t in paragraph) >= render_pages.WORDS_PER_PARAGRAPH:
            page.append(" ".join(paragraph))
            paragraph = []
        if words >= WORDS_PER_PAGE:
            if paragraph:
                page.append(" ".join(paragraph))
            pages.append(page)
            page, paragraph, words = [], [], 0
            if len(pages) == count:
                break
    return pages


def engine_pages(build, half, count, jobs=2, log=sys.stderr, fonts=1):
    """Every page of the half at every level, in `fonts` font families each: dicts with level,
    name, truth, hocr (path) and seconds (the engine's, of the run that made the cache)."""
    cache = os.path.join(build, "quality")
    os.makedirs(cache, exist_ok=True)
    engine = os.path.join(build, "bin", "ocroscript")
    with open(engine, "rb") as f:
        engine_hash = hashlib.sha1(f.read()).hexdigest()
    work = []
    for p, paragraphs in enumerate(page_texts(half, count)):
        for l, level in enumerate(LEVELS):
            for f in range(fonts):
                font = render_pages.FONTS[(p + 3 * l + f) % len(render_pages.FONTS)]
                key = repr((paragraphs, font, level, engine_hash))
                key = hashlib.sha1(key.encode()).hexdigest()[:10]
                name = "%s%02d-%s-%s-%s" % (half, p + 1, level[0], font[0], key)
                work.append({"level": level[0], "name": name, "truth": "\n".join(paragraphs),
                             "hocr": os.path.join(cache, name + ".hocr"),
                             "paragraphs": paragraphs, "font": font[1], "condition": level})

    def run(page):
        seconds_path = page["hocr"] + ".seconds"
        if not (os.path.exists(page["hocr"]) and os.path.exists(seconds_path)):
            image = page["hocr"] + (".jpg" if page["condition"][4] else ".png")
            render_pages.render(page["paragraphs"], page["font"], page["condition"], image)
            start = time.monotonic()
            out = subprocess.run([engine, "recognize", "--tesslanguage=eus", image],
                                 capture_output=True, check=True).stdout
            spent = time.monotonic() - start
            os.unlink(image)
            with open(page["hocr"], "wb") as f:
                f.write(out)
            with open(seconds_path, "w") as f:
                f.write("%.3f\n" % spent)
            print("  read %s (%.1f s)" % (page["name"], spent), file=log, flush=True)
        with open(seconds_path) as f:
            page["seconds"] = float(f.read())
        with open(page["hocr"], "rb") as f:
            page["raw"] = spans_text(f.read().decode("utf-8", "replace"))
        return page

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return list(pool.map(run, work))


class Harness:
    """bench/correction_harness on a tessdata folder, one batch of commands at a time."""

    def __init__(self, build, prefix=None, display=False):
        cmd = [os.path.join(build, "bin", "correction_harness")]
        if not display:
            cmd = ["xvfb-run", "-a", "-s", "-screen 0 640x480x24"] + cmd
        env = dict(os.environ, TESSDATA_PREFIX=prefix or os.path.join(build, "bin"))
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     env=env, text=True, encoding="utf-8", bufsize=1)

    def batch(self, commands):
        self.proc.stdin.write("".join(c + "\n" for c in commands) + "END\n")
        self.proc.stdin.flush()
        out = []
        for line in self.proc.stdout:
            line = line.rstrip("\n")
            if line == "END":
                return out
            out.append(line)
        raise RuntimeError("correction_harness stopped")

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()
