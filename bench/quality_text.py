#!/usr/bin/env python3
"""Writes the Basque text of bench/quality: bench/data/quality-text.tsv.

Usage: python3 bench/quality_text.py [OUT]

Translations of Debian's Basque catalogs below, kept as tools/basque_text.py keeps them
(no format directives, markup, paths, English). A line: half TAB catalog TAB string. The
tuning catalogs come first and a string is kept once, so no checking string was seen in
tuning. gtk30 and glib20 tuned the first table: they must stay in the tuning half.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import basque_text  # noqa: E402

HALVES = [
    ("tune", ["gtk30", "glib20", "gtk20", "gettext-tools", "gdk-pixbuf", "appstream"]),
    ("check", ["gtk30-properties", "gtk20-properties", "PackageKit", "gstreamer-1.0",
               "shared-mime-info", "software-properties"]),
]


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "data", "quality-text.tsv")
    seen = set()
    with open(out_path, "w", encoding="utf-8") as out:
        for half, catalogs in HALVES:
            for catalog in catalogs:
                for text in basque_text.sentences([catalog], seen):
                    out.write("%s\t%s\t%s\n" % (half, catalog, text))


if __name__ == "__main__":
    main()
