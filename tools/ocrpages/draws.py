"""Pages drawn at random for bench/unseen, so that no choice can be tuned to a few named
levels: each page its own draw from wide ranges, with a fixed seed, so a draw repeats exactly.

The tuning draw and the checking draw share no page, text or seed: the tuning draw's text is
the tuning half's and its seeds start at TUNE_SEED, the checking draw's the checking half's
from CHECK_SEED. Both skip the pages bench/quality reads (QUALITY_PAGES of each half).
Choices are made on the tuning draw only.
"""
import random

from . import rendering, text

TUNE_SEED = 100000
CHECK_SEED = 200000
DRAWS = {"tune": ("tune", TUNE_SEED), "check": ("check", CHECK_SEED)}
# bench/quality's pages of each half, which a draw leaves out.
QUALITY_PAGES = 10


def condition(seed):
    """The copy of one page: how it was made, its resolution, type, ink and paper, and what
    happened to it on the way. A dict; its repr is part of the page's cache key."""
    rng = random.Random(seed)
    dpi = rng.randint(70, 300)
    # A scanner samples finer and averages; a drawn copy has the scan's own pixels.
    reduced = rng.random() < 0.5
    return {
        "dpi": dpi,
        "render_dpi": rng.randint(max(300, dpi), 600) if reduced else dpi,
        "pointsize": rng.randint(8, 14),
        "font": rng.randrange(len(rendering.FONTS)),
        "blur": round(rng.choice([0, rng.uniform(0.3, 1.5)]), 2),
        "noise": round(rng.choice([0, rng.uniform(0.2, 1.0)]), 2),
        "quality": rng.choice([0, rng.randint(15, 95)]),
        # Grey levels in percent: light print on grey paper at worst.
        "ink": rng.choice([0, rng.randint(0, 45)]),
        "paper": rng.choice([100, rng.randint(70, 100)]),
        "skew": round(rng.choice([0, rng.uniform(-2, 2)]), 2),
        # Light down to this percent at the left edge; 100 is even light.
        "light": rng.choice([100, rng.randint(35, 90)]),
        "columns": rng.choice([1, 1, 2]),
    }


def copied(cond, dpi, quality):
    """The drawn copy scanned at `dpi` and compressed at `quality` instead (0: PNG); drawn at
    that resolution or, if it was reduced from a finer one, from that."""
    out = dict(cond, dpi=dpi, quality=quality)
    out["render_dpi"] = max(dpi, cond["render_dpi"]) if cond["render_dpi"] != cond["dpi"] else dpi
    return out


def kind(cond):
    """The group a page is reported in: its resolution and its compression."""
    band = "70-99 dpi" if cond["dpi"] < 100 else "100-149 dpi" if cond["dpi"] < 150 else \
        "150-300 dpi"
    q = cond["quality"]
    return "%s, %s" % (band, "PNG" if not q else "JPEG q%s" % ("15-49" if q < 50 else "50-95"))


def pages(draw, count):
    """The draw's first `count` pages: dicts with name, paragraphs, condition, font (file)
    and kind. Every page has a seed of its own; its text repeats once the half's runs out."""
    half, first_seed = DRAWS[draw]
    texts = text.page_texts(half, QUALITY_PAGES + count)[QUALITY_PAGES:]
    # Past its half's text a draw goes round it again, each page with a copy of its own: a
    # choice meets more copies than the half has pages.
    texts = [texts[p % len(texts)] for p in range(count)] if texts else []
    out = []
    for p, paragraphs in enumerate(texts):
        seed = first_seed + p
        cond = condition(seed)
        out.append({"name": "%s%03d" % (draw, p + 1), "seed": seed, "paragraphs": paragraphs,
                    "condition": cond, "font": rendering.FONTS[cond["font"]][1],
                    "kind": kind(cond)})
    return out
