#!/usr/bin/env python3
"""Basque sentences from the Basque gettext catalogs of GTK 3 and GLib.

Usage: python3 tools/basque_text.py [OUT]   (default: standard output)

Reads /usr/share/locale/eu/LC_MESSAGES/{gtk30,glib20}.mo through msgunfmt and keeps only
translations that read as plain prose: no format directives, markup, accelerators,
underscores, paths or addresses, and not left in English. One string per line, in catalog
order, each once.
"""
import os
import re
import subprocess
import sys

LOCALE_DIR = "/usr/share/locale/eu/LC_MESSAGES"
CATALOGS = ["/usr/share/locale/eu/LC_MESSAGES/gtk30.mo",
            "/usr/share/locale/eu/LC_MESSAGES/glib20.mo"]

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
    """Kept strings of the catalogs (paths or names under LOCALE_DIR); `seen` spans calls."""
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


def main():
    out = open(sys.argv[1], "w", encoding="utf-8") if len(sys.argv) > 1 else sys.stdout
    for text in sentences():
        out.write(text + "\n")


if __name__ == "__main__":
    main()
