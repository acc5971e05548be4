"""Pages of text rendered as images with ImageMagick (the build's convert, see facts).

Also a command: python3 -m ocrpages.rendering (with tools/ on the path) renders lines of text,
for the shell scripts; --help says how.
"""
import argparse
import os
import subprocess
import tempfile

from . import facts

# (name, file)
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


def level_font(page, level, rendering=0):
    """The font of a page at a level of bench/quality: every level of a page in another one,
    and each further rendering in the next."""
    return FONTS[(page + 3 * level + rendering) % len(FONTS)]


def render(paragraphs, font, condition, path, gaps=True, extent=None, pointsize=11,
           margin=None):
    """Writes the paragraphs in a 7 inch column at the condition (see levels) to `path`, PNG
    or JPEG by its name; "columns" sets the first half of the paragraphs and then the rest in
    two columns of 3.4 inches. `gaps` puts a twelfth of an inch above and below each
    paragraph; bench/engine_wer.py's one-paragraph pages have none. The column has a white
    margin of `margin` pixels (a third of an inch by default); with `extent`, (width,
    height) in pixels, it sits instead at the top of a page of that size, centred."""
    _, dpi, blur, noise, quality = condition[:5]
    page = condition[5] if len(condition) > 5 else ""
    columns = page == "columns"
    width = int(3.4 * dpi) if columns else 7 * dpi
    args = [facts.get("convert"), "-density", str(dpi), "-units", "PixelsPerInch",
            "-size", f"{width}x", "-background", "white", "-fill", "black", "-font", font,
            "-pointsize", str(pointsize), "-bordercolor", "white"]
    stack = (["-border", f"0x{dpi // 12}"] if gaps else []) + ["-append"]
    if columns:
        half = (len(paragraphs) + 1) // 2
        for part in (paragraphs[:half], paragraphs[half:]):
            args += ["("] + ["caption:" + p for p in part] + stack
            args += ["-border", f"{dpi // 10}x0", ")"]
        args += ["-gravity", "north", "+append", "+gravity"]
    else:
        args += ["caption:" + paragraph for paragraph in paragraphs] + stack
    if extent:
        args += ["-gravity", "north", "-extent", "%dx%d" % extent, "+gravity"]
    else:
        args += ["-border", str(dpi // 3 if margin is None else margin)]
    if page.startswith("skew "):
        args += ["-background", "white", "-rotate", page.split()[1]]
    elif page == "shadow":
        # Light falls from white at the middle to a third of it at the left edge.
        full = 7 * dpi + 2 * (dpi // 3)
        args += ["(", "+clone", "-sparse-color", "Barycentric",
                 f"0,0 gray(33%) {full // 2},0 white", ")", "-compose", "Multiply",
                 "-composite"]
    subprocess.run(args + degraded(blur, noise, quality) + [path], check=True)


def degraded(blur, noise, quality):
    """The arguments that blur and add noise (seeded) and write 8-bit grey."""
    args = []
    if blur:
        args += ["-seed", "7", "-blur", f"0x{blur}", "-attenuate", str(noise), "+noise",
                 "Gaussian"]
    args += ["-alpha", "off", "-colorspace", "Gray", "-depth", "8"]
    if quality:
        args += ["-quality", str(quality)]
    return args


def reduced_copy(image, size, condition, path):
    """Writes `image` resized to `size`, (width, height) in pixels, at the condition's dpi,
    blur, noise and JPEG quality: a poor copy of a page rendered finer."""
    _, dpi, blur, noise, quality = condition[:5]
    subprocess.run([facts.get("convert"), image, "-resize", "%dx%d!" % size, "-density",
                    str(dpi), "-units", "PixelsPerInch"] + degraded(blur, noise, quality) +
                   [path], check=True)


def render_drawn(paragraphs, font, cond, path):
    """Writes the paragraphs as a drawn copy (ocrpages.draws.condition) to `path`: set at the
    render resolution, ink and paper turned grey, the page turned and lit unevenly, reduced to
    the copy's resolution when it was made finer, then blurred, noisy and compressed."""
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, "page.png")
        setting = ("drawn", cond["render_dpi"], 0, 0, 0) + (
            ("columns",) if cond["columns"] == 2 else ())
        render(paragraphs, font, setting, page, pointsize=cond["pointsize"])
        width, _ = image_size(page)
        args = [facts.get("convert"), page, "+level", "%d%%,%d%%" % (cond["ink"], cond["paper"])]
        if cond["skew"]:
            args += ["-background", "gray(%d%%)" % cond["paper"], "-rotate", str(cond["skew"])]
        if cond["light"] < 100:
            args += ["(", "+clone", "-sparse-color", "Barycentric",
                     "0,0 gray(%d%%) %d,0 white" % (cond["light"], width // 2), ")",
                     "-compose", "Multiply", "-composite"]
        if cond["render_dpi"] != cond["dpi"]:
            args += ["-resize", "%.4f%%" % (100.0 * cond["dpi"] / cond["render_dpi"])]
        args += ["-density", str(cond["dpi"]), "-units", "PixelsPerInch"]
        if cond["blur"]:
            args += ["-blur", "0x%s" % cond["blur"]]
        if cond["noise"]:
            args += ["-seed", "7", "-attenuate", str(cond["noise"]), "+noise", "Gaussian"]
        args += ["-alpha", "off", "-colorspace", "Gray", "-depth", "8"]
        if cond["quality"]:
            args += ["-quality", str(cond["quality"])]
        subprocess.run(args + [path], check=True)


def image_size(image):
    """(width, height) of an image in pixels."""
    out = subprocess.run([facts.get("convert"), image, "-format", "%w %h", "info:"],
                         capture_output=True, text=True, check=True).stdout.split()
    return int(out[0]), int(out[1])


def jpeg_quality(image):
    """The quality ImageMagick judges a JPEG was saved at (0 when it cannot tell)."""
    out = subprocess.run([facts.get("convert"), image, "-format", "%Q", "info:"],
                         capture_output=True, text=True, check=True).stdout.strip()
    return int(out) if out.isdigit() else 0


def main():
    parser = argparse.ArgumentParser(
        prog="python3 -m ocrpages.rendering",
        description="Renders lines of text, one caption each, as a clean grey PNG.")
    parser.add_argument("--build", help="the build whose convert renders (default: facts)")
    parser.add_argument("--font", default="dejavusans", choices=[name for name, _ in FONTS])
    parser.add_argument("--pointsize", type=int, default=11)
    parser.add_argument("--dpi", type=int, default=300)
    parser.add_argument("--margin", type=int, help="white margin in pixels (a third of an inch)")
    parser.add_argument("out")
    parser.add_argument("lines", nargs="+")
    args = parser.parse_args()
    if args.build:
        facts.use(args.build)
    render(args.lines, dict(FONTS)[args.font], ("page", args.dpi, 0, 0, 0), args.out,
           gaps=False, pointsize=args.pointsize, margin=args.margin)


if __name__ == "__main__":
    main()
