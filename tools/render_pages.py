#!/usr/bin/env python3
"""Renders the Basque catalog text as pages, clean and degraded, and keeps what the engine read.

Usage: python3 tools/render_pages.py [BIN_DIR] [OUT_DIR]
       (defaults: build/bin, which holds ocroscript, and bench/pages)

The text is tools/basque_text.py's, cut into pages of about 280 words. Each page is rendered
in five conditions, each in another font, from clean 300 dpi to 100-110 dpi with blur, noise
and strong JPEG compression; blur and noise are seeded, so the images repeat exactly. Writes
OUT_DIR/tNN.txt (the truth, a paragraph a line) and OUT_DIR/tNN-CONDITION-FONT.ocr.txt (the
text of the engine's ocr_line spans, a line each) and prints each page's word error rate
(white-space words). Images are made in a temporary folder and not kept.
"""
import concurrent.futures
import html
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import basque_text  # noqa: E402

CONVERT = "/usr/bin/convert-im6.q16"
WORDS_PER_PAGE = 280
# ImageMagick refuses a caption whose unwrapped text is too wide: a page is several captions.
WORDS_PER_PARAGRAPH = 45

FONTS = [
    ("dejavuserif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"),
    ("dejavusans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
    ("nimbusroman", "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf"),
    ("c059", "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf"),
    ("liberationserif", "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"),
    ("p052", "/usr/share/fonts/opentype/urw-base35/P052-Roman.otf"),
    ("bookman", "/usr/share/fonts/opentype/urw-base35/URWBookman-Light.otf"),
    ("nimbussans", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"),
]

# (name, dpi, blur sigma, noise attenuation, JPEG quality or 0 for PNG)
CONDITIONS = [
    ("c300", 300, 0, 0, 0),
    ("c150", 150, 0.8, 0.4, 60),
    ("c100", 100, 0.8, 0.6, 30),
    ("c110", 110, 1.0, 0.8, 20),
    ("c110q15", 110, 0.9, 0.8, 15),
]


def pages():
    """The catalog text cut into pages of paragraphs; each string ends as a sentence."""
    page, paragraph, count = [], [], 0
    for text in basque_text.sentences():
        paragraph.append(text if text[-1] in ".:?!…" else text + ".")
        count += len(text.split())
        if sum(len(t.split()) for t in paragraph) >= WORDS_PER_PARAGRAPH:
            page.append(" ".join(paragraph))
            paragraph = []
        if count >= WORDS_PER_PAGE:
            if paragraph:
                page.append(" ".join(paragraph))
            yield page
            page, paragraph, count = [], [], 0
    if paragraph:
        page.append(" ".join(paragraph))
    if page:
        yield page


def render(paragraphs, font, condition, path):
    _, dpi, blur, noise, quality = condition
    args = [CONVERT, "-density", str(dpi), "-units", "PixelsPerInch", "-size", f"{7 * dpi}x",
            "-background", "white", "-fill", "black", "-font", font, "-pointsize", "11"]
    args += ["caption:" + paragraph for paragraph in paragraphs]
    args += ["-bordercolor", "white", "-border", f"0x{dpi // 12}", "-append", "-border",
             str(dpi // 3)]
    if blur:
        args += ["-seed", "7", "-blur", f"0x{blur}", "-attenuate", str(noise), "+noise",
                 "Gaussian"]
    args += ["-alpha", "off", "-colorspace", "Gray", "-depth", "8"]
    if quality:
        args += ["-quality", str(quality)]
    subprocess.run(args + [path], check=True)


def recognise(bin_dir, image):
    out = subprocess.run([os.path.join(bin_dir, "ocroscript"), "recognize",
                          "--tesslanguage=eus", image], capture_output=True, check=True)
    lines = re.findall(r'<span class="ocr_line"[^>]*>(.*?)</span>', out.stdout.decode("utf-8"))
    return "".join(html.unescape(line) + "\n" for line in lines)


def wer(reference, hypothesis):
    ref, hyp = reference.split(), hypothesis.split()
    row = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        prev, row[0] = row[0], i
        for j, h in enumerate(hyp, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (r != h))
    return row[len(hyp)] / max(1, len(ref))


def main():
    bin_dir = sys.argv[1] if len(sys.argv) > 1 else "build/bin"
    out_dir = sys.argv[2] if len(sys.argv) > 2 else "bench/pages"
    os.makedirs(out_dir, exist_ok=True)
    jobs = []
    for p, text in enumerate(pages(), 1):
        name = "t%02d" % p
        with open(os.path.join(out_dir, name + ".txt"), "w", encoding="utf-8") as f:
            f.write("".join(paragraph + "\n" for paragraph in text))
        for c, condition in enumerate(CONDITIONS):
            font = FONTS[(p + c) % len(FONTS)]
            jobs.append((text, "%s-%s-%s" % (name, condition[0], font[0]), font[1], condition))

    with tempfile.TemporaryDirectory() as tmp:
        def run(job):
            text, name, font, condition = job
            image = os.path.join(tmp, name + (".jpg" if condition[4] else ".png"))
            render(text, font, condition, image)
            read = recognise(bin_dir, image)
            os.unlink(image)
            with open(os.path.join(out_dir, name + ".ocr.txt"), "w", encoding="utf-8") as f:
                f.write(read)
            return name, wer(" ".join(text), read)

        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
            for name, rate in pool.map(run, jobs):
                print("%-36s %6.2f%%" % (name, 100 * rate), flush=True)


if __name__ == "__main__":
    main()
