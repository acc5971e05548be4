"""The selection that makes the shipped substitution table, through the real harness, on a
tiny lexicon and a few pages.

Needs CORRECTION_HARNESS: the path of a built bench/correction_harness, and the facts of its
build (ZALDORIN_BUILD, see ocrpages/facts.py).
"""
import io
import os
import tempfile
import unittest

from ocrpages import facts, substitutions as s
from ocrpages.harness import Harness

LEXICON = ["eta", "ez", "edo", "etxe", "letra", "lehen", "luke", "larri", "da", "bada", "gara",
           "zara", "argia", "hura", "gu", "zu", "bat", "Worda"]

# Odd texts tune, even ones test. Entries offered:
#   e<-c  four different misreadings on six places: taken
#   l<-I  four on four: taken
#   a<-s  four, but breaks the right name "Words" on the clean page t01 (where it fixes as
#         much, so that level reads no worse): left out
#   i<-j  one misreading on five places: left out
#   u<-v  three misreadings on six places: left out
PAGES = {
    "t01.txt": "Words da eta bat\n",
    "t01-c300-dejavuserif.ocr.txt": "Words ds eta bat\n",
    "t03.txt": "eta eta eta ez edo etxe letra lehen luke larri da bada gara zara\n"
               "argia argia argia argia argia hura hura gu gu zu zu\n",
    "t03-c100-c059.ocr.txt": "cta cta cta cz cdo ctxe Ietra Iehen Iuke Iarri ds bads gars zars\n"
                             "argja argja argja argja argja hvra hvra gv gv zv zv\n",
    "t02.txt": "eta letra da argia hura bat\n",
    "t02-c300-dejavusans.ocr.txt": "eta letra da argia hura bat\n",
    "t02-c100-p052.ocr.txt": "cta Ietra ds argja hvra bat\n",
}
OFFERED = [("e", "c"), ("l", "I"), ("a", "s"), ("i", "j"), ("u", "v")]


class Select(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.tessdata = os.path.join(cls.folder.name, "tessdata")
        os.mkdir(cls.tessdata)
        with open(os.path.join(cls.tessdata, facts.get("affix_file")), "w") as f:
            f.write("SET UTF-8\n")
        with open(os.path.join(cls.tessdata, facts.get("dictionary_file")), "w") as f:
            f.write("%d\n" % len(LEXICON) + "".join(w + "\n" for w in LEXICON))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def select(self, pages):
        """The table selected from the pages, and the selection's log."""
        path = os.environ.get("CORRECTION_HARNESS")
        if not path:
            self.fail("CORRECTION_HARNESS is not set: the path of bench/correction_harness")
        folder = tempfile.mkdtemp(dir=self.folder.name)
        for name, text in pages.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                f.write(text)
        log = io.StringIO()
        with Harness.lexicon_only(path, self.tessdata) as harness:
            corrector = s.Corrector(harness)
            table = s.select(s.Measurement(s.load_pages(folder, "tune"), corrector),
                             s.Measurement(s.load_pages(folder, "test"), corrector),
                             OFFERED, log)
        return s.table_text(table), log.getvalue()

    def test_entries_that_fix_four_misreadings_are_taken_in_search_order(self):
        table, log = self.select(PAGES)
        # Grown e<-c first (it gains most), printed in the search's byte order: "I" < "c".
        self.assertEqual(table, "l\tI\ne\tc\n")
        added = [line.split()[1:3] for line in log.splitlines() if line.startswith("+ ")]
        self.assertEqual(added, [["e", "c"], ["l", "I"]])

    def test_a_break_on_a_clean_page_is_what_keeps_an_entry_out(self):
        pages = dict(PAGES)
        pages["t01-c150-dejavuserif.ocr.txt"] = pages.pop("t01-c300-dejavuserif.ocr.txt")
        table, _ = self.select(pages)
        self.assertEqual(table, "l\tI\ne\tc\na\ts\n")


if __name__ == "__main__":
    unittest.main()
