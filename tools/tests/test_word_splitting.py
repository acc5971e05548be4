"""The dialog's word splitting, on the cases the C++ tests read too."""
import os
import re
import unittest

from ocrpages.scoring import tokens

CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                     "word-splitting.txt")
ESCAPES = {b"t": b"\t", b"n": b"\n", b"r": b"\r", b"v": b"\v", b"f": b"\f", b"\\": b"\\"}


def unescape(field, number):
    def one(match):
        code = match.group(1)
        if code.startswith(b"x"):
            return bytes([int(code[1:], 16)])
        if code not in ESCAPES:
            raise ValueError("line %d: unknown escape \\%s" % (number, code.decode()))
        return ESCAPES[code]

    return re.sub(rb"\\(x[0-9A-Fa-f]{2}|.)", one, field)


def cases():
    with open(CASES, "rb") as f:
        for number, line in enumerate(f.read().split(b"\n"), 1):
            if not line or line.startswith(b"#"):
                continue
            text, tab, words = line.partition(b"\t")
            if not tab:
                raise ValueError("line %d: no tab" % number)
            yield number, unescape(text, number), [unescape(w, number)
                                                   for w in words.split(b" ") if w]


class WordSplitting(unittest.TestCase):
    def test_cases(self):
        found = list(cases())
        self.assertTrue(found, CASES)
        for number, text, words in found:
            with self.subTest(line=number, text=text):
                split = tokens(text.decode("utf-8", "surrogateescape"))
                self.assertEqual([t.encode("utf-8", "surrogateescape") for t in split], words)


if __name__ == "__main__":
    unittest.main()
