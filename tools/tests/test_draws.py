"""The random draws of bench/unseen: each page repeats exactly, the ranges hold, and the
tuning and checking draws share nothing."""
import unittest

from ocrpages import draws, text


class Draws(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tune = draws.pages("tune", 20)
        cls.check = draws.pages("check", 20)

    def test_a_page_repeats_exactly(self):
        again = draws.pages("tune", 20)
        self.assertEqual([p["condition"] for p in again], [p["condition"] for p in self.tune])
        self.assertEqual(draws.condition(7), draws.condition(7))

    def test_the_draws_share_no_page_text_or_seed(self):
        self.assertFalse({p["seed"] for p in self.tune} & {p["seed"] for p in self.check})
        tune_text = {s for p in self.tune for s in p["paragraphs"]}
        self.assertFalse(tune_text & {s for p in self.check for s in p["paragraphs"]})
        # Nor a page bench/quality reads.
        for half, pages in (("tune", self.tune), ("check", self.check)):
            quality = {s for page in text.page_texts(half, draws.QUALITY_PAGES) for s in page}
            self.assertFalse(quality & {s for p in pages for s in p["paragraphs"]}, half)

    def test_a_long_draw_goes_round_its_text_with_new_copies(self):
        available = len(text.page_texts("tune", 1000)) - draws.QUALITY_PAGES
        long = draws.pages("tune", available + 3)
        self.assertEqual(len(long), available + 3)
        self.assertEqual(long[available]["paragraphs"], long[0]["paragraphs"])
        self.assertEqual(len({p["seed"] for p in long}), len(long))
        self.assertEqual(len({p["name"] for p in long}), len(long))

    def test_every_condition_is_within_its_range_and_the_ranges_are_used(self):
        conds = [draws.condition(seed) for seed in range(500)]
        for c in conds:
            self.assertTrue(70 <= c["dpi"] <= 300, c)
            finer = max(300, c["dpi"]) <= c["render_dpi"] <= 600
            self.assertTrue(c["render_dpi"] == c["dpi"] or finer, c)
            self.assertTrue(8 <= c["pointsize"] <= 14, c)
            self.assertTrue(c["quality"] == 0 or 15 <= c["quality"] <= 95, c)
            self.assertTrue(0 <= c["ink"] < c["paper"] <= 100, c)
            self.assertTrue(-2 <= c["skew"] <= 2 and 35 <= c["light"] <= 100, c)
        seen = lambda key, test: sum(test(c[key]) for c in conds)  # noqa: E731
        # Both ways of making a copy, both formats, both layouts, and the extremes, all drawn.
        self.assertGreater(seen("render_dpi", lambda v: v > 300), 100)
        self.assertGreater(sum(c["render_dpi"] == c["dpi"] for c in conds), 100)
        self.assertGreater(seen("quality", lambda v: v == 0), 100)
        self.assertGreater(seen("quality", lambda v: 0 < v < 30), 10)
        self.assertGreater(seen("dpi", lambda v: v < 80), 10)
        self.assertGreater(seen("columns", lambda v: v == 2), 50)
        self.assertGreater(seen("light", lambda v: v < 60), 10)
        self.assertEqual({c["font"] for c in conds}, set(range(len(draws.rendering.FONTS))))

    def test_kinds_group_by_resolution_and_compression(self):
        base = draws.condition(0)
        cases = [(70, 0, "70-99 dpi, PNG"), (99, 15, "70-99 dpi, JPEG q15-49"),
                 (100, 49, "100-149 dpi, JPEG q15-49"), (149, 50, "100-149 dpi, JPEG q50-95"),
                 (150, 95, "150-300 dpi, JPEG q50-95"), (300, 0, "150-300 dpi, PNG")]
        for dpi, quality, kind in cases:
            self.assertEqual(draws.kind(dict(base, dpi=dpi, quality=quality)), kind)


if __name__ == "__main__":
    unittest.main()
