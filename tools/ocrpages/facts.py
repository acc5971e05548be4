"""What the build knows and the Python side needs too: BUILD/ocrpages.json, which CMake writes
from facts.json.in (the system's Tesseract models, ImageMagick's convert, the spelling data's
file names).

The build is the one a script named (use, use_bin), else ZALDORIN_BUILD, else the repository's
build/. Read once, on first use, so a script may name a build before it is configured.
"""
import functools
import json
import os

from . import REPO

FILE = "ocrpages.json"

_named = None


class NoFacts(SystemExit):
    """A build without its facts: a one-line message, and exit status 1 if nobody catches it."""


def use(build):
    """Takes the facts from this build folder from now on."""
    global _named
    _named = build


def use_bin(bin_dir):
    """Takes the facts from the build whose bin folder is `bin_dir`."""
    use(os.path.dirname(os.path.abspath(bin_dir)))


def folder():
    """The build folder the facts come from."""
    return _named or os.environ.get("ZALDORIN_BUILD") or os.path.join(REPO, "build")


@functools.lru_cache(maxsize=None)
def load(build):
    path = os.path.join(build, FILE)
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError:
        raise NoFacts("no %s: build first (cmake -S %s -B %s && cmake --build %s)" % (
            path, REPO, build, build)) from None


def get(key):
    """One fact of the build, such as "convert" or "system_tessdata"."""
    return load(os.path.abspath(folder()))[key]
