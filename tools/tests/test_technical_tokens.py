"""The short technical tokens that the word list learns from Debian's other catalogs."""
import unittest

from ocrpages.text import shared_tokens


class SharedTokens(unittest.TestCase):
    def test_kept_from_the_original_or_named_by_the_system(self):
        pairs = [
            # Kept from the English original, each occurrence counted.
            ("triggers ci file", "abiarazleen ci fitxategiak, ci"),
            # A misspelling in the translation alone is not a token; the English words the
            # translation dropped are not counted either.
            ("delete from the archive", "paketetik ezabatu cz"),
            # Longer than the limit.
            ("unknown directive", "directive ezezaguna"),
            # A directive is not a word ("%.250s" would leave "250s", "%s" an "s").
            ("cannot open %.250s: %s", "ezin da %.250s ireki: %s"),
            # Named by the system although its original spells it otherwise.
            ("a TAR archive", "tar paketea"),
        ]
        self.assertEqual(shared_tokens(pairs, names={"tar"}), {"ci": 2, "tar": 1})
        self.assertEqual(shared_tokens(pairs, longest=9)["directive"], 1)


if __name__ == "__main__":
    unittest.main()
