"""Words as the dialog splits them, edit distance and alignment of word lists."""
import html
import re
import string
import unicodedata

# spelling::IsSeparator: ASCII punctuation and white space end a word.
SEPARATORS = set(string.whitespace) | set(string.punctuation)
LINE = re.compile(r'<span class="ocr_line"[^>]*>(.*?)</span>', re.S)
# The tesseract program's hOCR: words in spans of their own, inside the line's.
WORD = re.compile(r"<span class='ocrx_word'[^>]*>(.*?)</span>", re.S)
# Quotes and apostrophes printed or transcribed either way; not the backtick, an error where
# a reader writes it for an apostrophe.
QUOTES = str.maketrans({"\u2019": "'", "\u2018": "'", "\u201b": "'", "\u2032": "'",
                        "\u00b4": "'", "\u02bc": "'", "\u201c": '"', "\u201d": '"',
                        "\u201e": '"', "\u201f": '"'})


def tokens(text):
    """The words of `text` as spelling::Words finds them."""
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


def folded(text):
    """`text` with its quotes and apostrophes straight, its accents off and its case folded,
    for comparing readings of scans whose transcribers wrote these either way."""
    text = unicodedata.normalize("NFD", unicodedata.normalize("NFC", text).translate(QUOTES))
    return "".join(c for c in text if not unicodedata.combining(c)).casefold()


def replace_tokens(text, words):
    """`text` with its tokens replaced by `words`, one for one; separators stay."""
    out, k, current = [], 0, False
    for c in text:
        if c in SEPARATORS:
            current = False
            out.append(c)
        elif not current:
            current = True
            out.append(words[k])
            k += 1
    return "".join(out)


def spans_text(markup):
    """The text of the ocr_line spans, a line each."""
    return "".join(html.unescape(re.sub(r"<[^>]*>", "", m)) + "\n" for m in LINE.findall(markup))


def words_text(markup):
    """The words of the tesseract program's hOCR, in its reading order."""
    return " ".join(html.unescape(re.sub(r"<[^>]*>", "", m)) for m in WORD.findall(markup))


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


def word_error_rate(reference, hypothesis):
    """Edit distance over white-space words, per word of the reference."""
    ref = reference.split()
    return distance(ref, hypothesis.split()) / max(1, len(ref))


def align(read, truth):
    """For each read token, the index of the truth token it is matched or substituted with,
    or None (the engine inserted it), from a minimal edit script. Of equal scripts, the one
    traced back from the end that takes a match or substitution first, then an insertion."""
    n, m = len(read), len(truth)
    d = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n + 1):
        d[i][0] = i
    for j in range(m + 1):
        d[0][j] = j
    for i in range(1, n + 1):
        row, prev, r = d[i], d[i - 1], read[i - 1]
        for j in range(1, m + 1):
            row[j] = min(prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (r != truth[j - 1]))
    out = [None] * n
    i, j = n, m
    while i > 0 and j > 0:
        if d[i][j] == d[i - 1][j - 1] + (read[i - 1] != truth[j - 1]):
            out[i - 1] = j - 1
            i, j = i - 1, j - 1
        elif d[i][j] == d[i - 1][j] + 1:
            i -= 1
        else:
            j -= 1
    return out


def right_words(read, truth):
    """The indexes of the truth words that `read` has right, as the alignment pairs them."""
    return {j for i, j in enumerate(align(read, truth)) if j is not None and read[i] == truth[j]}
