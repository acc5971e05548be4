"""Basque text from Debian's gettext catalogs, and the pages it is cut into; and a few
paragraphs written for the engine's benchmarks (SAMPLE_PARAGRAPHS).

Only translations that read as plain prose are kept: no format directives, markup,
accelerators, underscores, paths or addresses, and not left in English. bench/pages is cut
from GTK 3 and GLib (catalog_pages); bench/quality's pages from bench/data/quality-text.tsv,
a half at a time (page_texts). technical_tokens: the short names and abbreviations that
Debian's other Basque software messages keep.
"""
import collections
import itertools
import os
import re
import subprocess

from . import REPO
from .scoring import tokens

LOCALE_DIR = "/usr/share/locale/eu/LC_MESSAGES"
# The text of bench/pages.
CATALOGS = ["gtk30", "glib20"]
# bench/quality's text. The tuning catalogs come first and a string is kept once, so no
# checking string was seen in tuning. gtk30 and glib20 tuned the first table: they must stay
# in the tuning half.
HALVES = [
    ("tune", ["gtk30", "glib20", "gtk20", "gettext-tools", "gdk-pixbuf", "appstream"]),
    ("check", ["gtk30-properties", "gtk20-properties", "PackageKit", "gstreamer-1.0",
               "shared-mime-info", "software-properties"]),
]
QUALITY_TEXT = os.path.join(REPO, "bench", "data", "quality-text.tsv")

# bench/engine_wer.py's pages and bench/engine's: everyday prose with ñ and ü.
SAMPLE_PARAGRAPHS = [
    "Euskal Herriko mendietan udazkena iristen denean, basoak kolorez betetzen dira. "
    "Artzainek ardiak larreetatik jaisten dituzte, eta herrietako plazetan azoka handiak "
    "egiten dira. Haurrek gaztainak biltzen dituzte bidean, eta zaharrek garai bateko "
    "ipuinak kontatzen dituzte sutondoan. Iruñeko kaleetan jende asko ibiltzen da "
    "larunbat goizetan, ogia eta gazta erosteko.",
    "Liburutegi berria joan den astean ireki zuten udaletxearen ondoan. Bertan hamar mila "
    "liburu baino gehiago daude, gehienak euskaraz idatziak. Andereñoak ikasleekin etorri "
    "ziren lehen egunean, eta bakoitzak liburu bat aukeratu zuen etxera eramateko. "
    "Liburuzainak esan zuenez, irakurzaletasuna txikitatik landu behar da, familian eta "
    "eskolan.",
    "Itsasoa lasai zegoen goiz hartan, eta arrantzaleak portutik atera ziren eguzkia "
    "atera baino lehen. Txalupa txikietan hegaluzea eta antxoa harrapatzen zituzten, "
    "amonek eta aitonek urte luzez egin zuten bezala. Arratsaldean, kaian saltzen zuten "
    "arraina, eta tabernetan abestiak entzuten ziren gauera arte. Güeñesko lagunak ere "
    "hurbildu ziren jaira.",
    "Hizkuntza bat bizirik mantentzeko, ezinbestekoa da eguneroko bizitzan erabiltzea. "
    "Ez da nahikoa eskolan ikastea; lagunekin, lanean eta kalean hitz egin behar da. "
    "Azken urteotan, euskarazko telebista, irratia eta egunkariak asko zabaldu dira, eta "
    "gazteek sare sozialetan ere euskaraz idazten dute. Hala ere, bide luzea dago "
    "oraindik egiteko.",
]

# ImageMagick refuses a caption whose unwrapped text is too wide: a page is several captions.
WORDS_PER_PARAGRAPH = 45
CATALOG_WORDS_PER_PAGE = 280
QUALITY_WORDS_PER_PAGE = 220

# printf and strftime directives, and GLib's ${name} style.
DIRECTIVE = re.compile(r"%|\$\{")
# Markup, accelerators (_ or &), escapes, paths, addresses, key names and option syntax.
UNWANTED = re.compile(r"[<>&_\\/{}\[\]=|@#*^~`]|://|--|\t|\bCtrl\b|\bShift\b")


def unquote(literal):
    """The text of one PO string literal."""
    return bytes(literal[1:-1], "utf-8").decode("unicode_escape").encode("latin-1").decode(
        "utf-8")


def entries(po):
    """(msgid, [translations]) for every entry of a PO text."""
    key, current, msgid, strs = None, [], None, []
    out = []

    def flush():
        nonlocal msgid, strs
        if key is None:
            return
        text = "".join(current)
        if key.startswith("msgid") and not key.startswith("msgid_plural"):
            if msgid is not None:
                out.append((msgid, strs))
            msgid, strs = text, []
        elif key.startswith("msgstr"):
            strs.append(text)

    for line in po.splitlines() + [""]:
        if line.startswith('"'):
            current.append(unquote(line))
            continue
        match = re.match(r'^(msgctxt|msgid_plural|msgid|msgstr(\[\d+\])?) (".*")$', line)
        if match or not line.strip():
            flush()
            key, current = (match.group(1), [unquote(match.group(3))]) if match else (None, [])
    if msgid is not None:
        out.append((msgid, strs))
    return out


def keep(msgid, text):
    if not text or text == msgid or DIRECTIVE.search(text) or UNWANTED.search(text):
        return False
    # Mostly letters, and at least one lower-case one: no codes, numbers or key names.
    letters = sum(c.isalpha() for c in text)
    return letters >= 3 and letters >= 0.6 * len(text) and any(c.islower() for c in text)


def sentences(catalogs=CATALOGS, seen=None):
    """Kept strings of the catalogs (paths or names under LOCALE_DIR), read through msgunfmt,
    in catalog order; `seen` spans calls, so a string is kept once."""
    seen = set() if seen is None else seen
    for catalog in catalogs:
        if "/" not in catalog:
            catalog = os.path.join(LOCALE_DIR, catalog + ".mo")
        po = subprocess.run(["msgunfmt", catalog], check=True, capture_output=True,
                            text=True).stdout
        for msgid, translations in entries(po):
            if msgid == "":
                continue  # the header
            for text in translations:
                text = " ".join(text.split())
                if keep(msgid, text) and text not in seen:
                    seen.add(text)
                    yield text


def write_quality_text(path=QUALITY_TEXT):
    """bench/data/quality-text.tsv: a line per string, half TAB catalog TAB string."""
    seen = set()
    with open(path, "w", encoding="utf-8") as out:
        for half, catalogs in HALVES:
            for catalog in catalogs:
                for text in sentences([catalog], seen):
                    out.write("%s\t%s\t%s\n" % (half, catalog, text))


def cut_pages(texts, words_per_page, last=True):
    """Pages (lists of paragraphs) of about `words_per_page` words; each string ends as a
    sentence. `last`: the short page at the end too."""
    page, paragraph, count = [], [], 0
    for text in texts:
        paragraph.append(text if text[-1] in ".:?!…" else text + ".")
        count += len(text.split())
        if sum(len(t.split()) for t in paragraph) >= WORDS_PER_PARAGRAPH:
            page.append(" ".join(paragraph))
            paragraph = []
        if count >= words_per_page:
            if paragraph:
                page.append(" ".join(paragraph))
            yield page
            page, paragraph, count = [], [], 0
    if not last:
        return
    if paragraph:
        page.append(" ".join(paragraph))
    if page:
        yield page


def catalog_pages():
    """bench/pages' texts: GTK 3 and GLib cut into pages."""
    return cut_pages(sentences(), CATALOG_WORDS_PER_PAGE)


def quality_strings(half):
    """(catalog, string) of the quality text's half, in file order."""
    with open(QUALITY_TEXT, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f]
    return [(catalog, text) for h, catalog, text in rows if h == half]


def page_texts(half, count):
    """Up to `count` full pages of the quality text's half; catalogs are interleaved so every
    page mixes them."""
    by_catalog = {}
    for catalog, text in quality_strings(half):
        by_catalog.setdefault(catalog, []).append(text)
    queues = list(by_catalog.values())
    mixed = [q[i] for i in range(max(map(len, queues), default=0)) for q in queues if i < len(q)]
    return list(itertools.islice(cut_pages(mixed, QUALITY_WORDS_PER_PAGE, last=False), count))


# printf directives (with positions, flags, widths, precisions and lengths), gettext's <PRI...>
# and GLib's ${name}: not words of the text.
FORMAT = re.compile(r"%(\d+\$)?[-+ #0']*(\d+|\*)?(\.(\d+|\*))?(hh|h|ll|l|L|q|j|z|t)?"
                    r"[diouxXeEfFgGaAcspnm%]|%<[A-Za-z0-9]+>|\$\{[^}]*\}")
# Catalogs of names of languages, countries, scripts and currencies, not software messages.
NAME_LISTS = re.compile(r"^iso_")


def shared_tokens(pairs, names=(), longest=4):
    """Short tokens that (msgid, translation) pairs keep: a token of at most `longest`
    characters of a translation, counted there, when its English original holds it too or
    `names` does (programs, packages, file extensions). A token the translator kept is a name,
    command, abbreviation or unit, not a misspelling."""
    out = collections.Counter()
    for msgid, translation in pairs:
        original = set(tokens(FORMAT.sub(" ", msgid)))
        for token in tokens(FORMAT.sub(" ", translation)):
            if len(token) <= longest and (token in original or token in names):
                out[token] += 1
    return out


def software_pairs(skip=()):
    """(msgid, translation) of every Basque catalog under LOCALE_DIR but the name lists and
    the catalogs `skip`, each translation once."""
    seen, out = set(), []
    for name in sorted(os.listdir(LOCALE_DIR)):
        catalog = name[:-len(".mo")]
        if not name.endswith(".mo") or catalog in skip or NAME_LISTS.match(catalog):
            continue
        po = subprocess.run(["msgunfmt", os.path.join(LOCALE_DIR, name)], check=True,
                            capture_output=True, text=True).stdout
        for msgid, translations in entries(po):
            for translation in translations:
                if msgid and translation not in seen:
                    seen.add(translation)
                    out.append((msgid, translation))
    return out


def system_names():
    """Names of the installed programs (/usr/bin), packages, and file extensions that
    /etc/mime.types knows."""
    names = set(os.listdir("/usr/bin")) if os.path.isdir("/usr/bin") else set()
    packages = subprocess.run(["dpkg-query", "-W", "-f", "${Package}\\n"], capture_output=True,
                              text=True)
    names.update(packages.stdout.split())
    if os.path.exists("/etc/mime.types"):
        with open("/etc/mime.types", encoding="utf-8", errors="replace") as f:
            for line in f:
                if not line.startswith("#"):
                    names.update(line.split()[1:])
    return names


def technical_tokens(longest=4):
    """shared_tokens of Debian's Basque software messages outside the checking half."""
    check = dict(HALVES)["check"]
    return shared_tokens(software_pairs(check), system_names(), longest)
