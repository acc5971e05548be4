"""Edit distance and the alignment of the engine's words with the truth."""
import random
import unittest

from ocrpages.scoring import align, distance


def script_cost(read, truth, link):
    """The edits the alignment stands for: inserted and substituted read words, and truth
    words no read word stands for. Fails unless the links keep the order of both texts."""
    linked = [j for j in link if j is not None]
    assert linked == sorted(set(linked)), link
    return (sum(j is None or read[i] != truth[j] for i, j in enumerate(link)) +
            len(truth) - len(linked))


def plain_distance(a, b):
    row = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, y in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (x != y))
    return row[len(b)]


class Alignment(unittest.TestCase):
    # (read, truth, link). Of equal scripts the one that pairs later words is taken: the
    # figures of bench/quality and tools/measure-substitutions depend on it.
    CASES = [
        ("", "", []),
        ("a b", "", [None, None]),
        ("", "a b", []),
        ("eta ez", "eta ez", [0, 1]),
        ("cta ez", "eta ez", [0, 1]),
        ("Bistaratu beharreko", "Bistaratu behar reko", [0, 2]),  # the engine joined words
        ("behar reko", "beharreko", [None, 0]),                   # ... or split one
        ("x y", "z", [None, 0]),
        ("z", "x y", [1]),
        ("a x b", "a b", [0, None, 1]),
        ("a a", "a", [None, 0]),
        ("eta ez eta", "ez eta ez", [1, 2, None]),  # one word lost at the start, one added
    ]

    def test_cases(self):
        for read, truth, link in self.CASES:
            read, truth = read.split(), truth.split()
            with self.subTest(read=read, truth=truth):
                self.assertEqual(align(read, truth), link)
                self.assertEqual(script_cost(read, truth, link), distance(truth, read))

    def test_a_minimal_script_and_the_distance_on_random_texts(self):
        rng = random.Random(7)
        for _ in range(1000):
            # Some long enough for distances over more than one machine word.
            n, m = (rng.randint(60, 90), rng.randint(60, 90)) if rng.random() < 0.1 else \
                (rng.randint(0, 8), rng.randint(0, 8))
            read = [rng.choice("abc") for _ in range(n)]
            truth = [rng.choice("abc") for _ in range(m)]
            d = plain_distance(truth, read)
            with self.subTest(read=read, truth=truth):
                self.assertEqual(distance(truth, read), d)
                self.assertEqual(distance(read, truth), d)
                self.assertEqual(script_cost(read, truth, align(read, truth)), d)


if __name__ == "__main__":
    unittest.main()
