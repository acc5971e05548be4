"""Pages of text rendered as images with ImageMagick."""
import subprocess

CONVERT = "/usr/bin/convert-im6.q16"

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


def render(paragraphs, font, condition, path, gaps=True):
    """Writes the paragraphs in a 7 inch column at the condition (see levels) to `path`, PNG
    or JPEG by its name. `gaps` puts a twelfth of an inch above and below each paragraph;
    bench/engine_wer.py's one-paragraph pages have none."""
    _, dpi, blur, noise, quality = condition
    args = [CONVERT, "-density", str(dpi), "-units", "PixelsPerInch", "-size", f"{7 * dpi}x",
            "-background", "white", "-fill", "black", "-font", font, "-pointsize", "11"]
    args += ["caption:" + paragraph for paragraph in paragraphs]
    args += ["-bordercolor", "white"]
    if gaps:
        args += ["-border", f"0x{dpi // 12}", "-append"]
    args += ["-border", str(dpi // 3)]
    if blur:
        args += ["-seed", "7", "-blur", f"0x{blur}", "-attenuate", str(noise), "+noise",
                 "Gaussian"]
    args += ["-alpha", "off", "-colorspace", "Gray", "-depth", "8"]
    if quality:
        args += ["-quality", str(quality)]
    subprocess.run(args + [path], check=True)
