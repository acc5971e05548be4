#!/usr/bin/env python3
"""Writes the Basque text of bench/quality: bench/data/quality-text.tsv.

Usage: python3 bench/quality_text.py [OUT]

Translations of Debian's Basque catalogs, kept as tools/ocrpages/text.py keeps them (no
format directives, markup, paths, English). A line: half TAB catalog TAB string. The tuning
catalogs come first and a string is kept once, so no checking string was seen in tuning
(the halves: text.HALVES).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from ocrpages import text  # noqa: E402


def main():
    text.write_quality_text(sys.argv[1] if len(sys.argv) > 1 else text.QUALITY_TEXT)


if __name__ == "__main__":
    main()
