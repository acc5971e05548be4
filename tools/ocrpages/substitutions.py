"""Measuring and selecting the substitution table on real engine output.

Every token the engine wrote (split as the dialog splits) is aligned with the page's truth;
each one the lexicon rejects goes through the dialog's own CorrectToken (the harness, with the
whole table loaded, so entries interact exactly as they do in the program). A rejected token
ends as one of:
  fixed    wrong, and corrected to the truth
  broken   right, and changed to something else
  wrong2   wrong, and changed to another wrong word
  kept     not changed (right or wrong)
  loose    changed, but the alignment gives it no truth (the engine split or joined words)

A pages folder holds tNN.txt (a text's truth) and tNN-CONDITION-FONT.ocr.txt (the engine's
text of one rendering); odd texts are the tuning half, even ones the test half.
"""
import collections
import difflib
import os
import sys

from . import levels
from .scoring import align, distance, tokens

# Selection: an entry must fix at least this many more words than it breaks or misleads, and
# fix at least twice as many as it breaks and misleads together.
MIN_NET = 3
# ... and fix at least this many different misreadings: with a text read in several fonts, one
# misread word recurs without being evidence (held-out measurement:
# docs/measurements/spelling-data.md, the 3rd table).
MIN_WORDS = 4
MAX_ENTRIES = 24
KINDS = ("fixed", "broken", "wrong2", "loose")


class NoPages(ValueError):
    pass


class Page:
    def __init__(self, name, truth, read):
        self.name = name
        self.text = int(name[1:3])
        self.condition = name.split("-")[1]
        self.truth = tokens(truth)
        self.read = tokens(read)
        self.pairs = [self.truth[j] if j is not None else None
                      for j in align(self.read, self.truth)]
        self.errors = distance(self.truth, self.read)


def load_pages(folder, half):
    """The pages of the half (tune, test or all) of a pages folder."""
    pages = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".ocr.txt"):
            continue
        text = int(name[1:3])
        if (half == "tune" and text % 2 == 0) or (half == "test" and text % 2 == 1):
            continue
        with open(os.path.join(folder, name[:3] + ".txt"), encoding="utf-8") as f:
            truth = f.read()
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            read = f.read()
        pages.append(Page(name[:-len(".ocr.txt")], truth, read))
    if not pages:
        raise NoPages("no pages in %s" % folder)
    return pages


def read_table(path):
    entries = []
    with open(path, "rb") as f:
        for line in f.read().decode("utf-8").split("\n"):
            if line.endswith("\r"):
                line = line[:-1]
            rep, tab, pattern = line.partition("\t")
            if tab and pattern:
                entries.append((rep, pattern))
    return entries


def table_text(entries):
    return "".join("%s\t%s\n" % (rep, pattern) for rep, pattern in entries)


def search_order(entries):
    """The order the search tries entries in: patterns as unsigned bytes, then load order."""
    return sorted(entries, key=lambda e: e[1].encode("utf-8"))


class Corrector:
    """CorrectToken through a harness on the lexicon alone (Harness.lexicon_only), any table,
    each result kept."""

    def __init__(self, harness):
        self.harness = harness
        self.table = os.path.join(harness.folder.name, "table.dic")
        self.cache = {}
        self.accepted = {}
        self.runs = 0
        # spelling::kMaxLexiconLookupsPerWord: a word that used this many may be cut short.
        self.budget = int(harness.batch(["BUDGET"])[0])

    def _run(self, entries, words):
        with open(self.table, "wb") as f:
            f.write(table_text(entries).encode("utf-8"))
        results = []
        for line in self.harness.batch(["TABLE " + self.table] + ["WORD " + w for w in words]):
            accepted, result, lookups, micros = line.split("\t")
            results.append((accepted == "1", result, int(lookups), int(micros)))
        self.runs += 1
        return results

    def rejected(self, words):
        """The words the lexicon rejects."""
        unknown = [w for w in words if w not in self.accepted]
        if unknown:
            for word, result in zip(unknown, self._run([], unknown)):
                self.accepted[word] = result[0]
        return {w for w in words if not self.accepted[w]}

    def correct(self, entries, words):
        """word -> (result, lookups, microseconds) with the table `entries`. Only the entries
        whose pattern the word holds can matter: every occurrence the search replaces lies in
        text right of all earlier replacements, which is the word's own."""
        ordered = search_order(entries)
        out, todo = {}, collections.defaultdict(list)
        for word in words:
            relevant = tuple(e for e in ordered if e[1] in word)
            if not relevant:
                out[word] = (word, 0, 0)
            elif (word, relevant) in self.cache:
                out[word] = self.cache[(word, relevant)]
            else:
                todo[relevant].append(word)
        # One run for all the words, with the whole table: the same search as for each subset.
        pending = [w for group in todo.values() for w in group]
        if pending:
            for word, result in zip(pending, self._run(entries, pending)):
                relevant = tuple(e for e in ordered if e[1] in word)
                self.cache[(word, relevant)] = out[word] = result[1:]
        return out


class Measurement:
    def __init__(self, pages, corrector):
        self.pages = pages
        self.corrector = corrector
        words = {w for page in pages for w in page.read}
        self.rejected = corrector.rejected(sorted(words))
        # (read, truth or None) -> occurrences, for rejected tokens only; and the same by
        # condition.
        self.by_condition = collections.Counter(
            (w, t, page.condition) for page in pages for w, t in zip(page.read, page.pairs)
            if w in self.rejected)
        self.occurrences = collections.Counter()
        for (w, t, _), n in self.by_condition.items():
            self.occurrences[(w, t)] += n
        self.conditions = {page.condition for page in pages}

    def outcome(self, results, words=None):
        counts = collections.Counter()
        examples = collections.defaultdict(collections.Counter)
        for (read, truth, condition), n in self.by_condition.items():
            if words is not None and read not in words:
                continue
            result = results[read][0] if read in results else read
            if result == read:
                kind = "kept"
            elif truth is None:
                kind = "loose"
            elif read == truth:
                kind = "broken"
            elif result == truth:
                kind = "fixed"
            else:
                kind = "wrong2"
            counts[kind] += n
            counts[(kind, condition)] += n
            if kind != "kept":
                examples[kind]["%s→%s" % (read, result)] += n
        return counts, examples

    def results(self, entries):
        return self.corrector.correct(entries, self.rejected)

    def delta(self, entries, base):
        """What `entries` changes against `base` on the words the difference can touch."""
        patterns = {p for _, p in set(entries) ^ set(base)}
        words = {w for w in self.rejected if any(p in w for p in patterns)}
        with_, examples = self.outcome(self.corrector.correct(entries, words), words)
        without, before = self.outcome(self.corrector.correct(base, words), words)
        diff = {k: with_[k] - without[k] for k in KINDS}
        # The changes only `entries` makes, and those only `base` makes.
        gained = {k: examples[k] - before[k] for k in KINDS}
        lost = {k: before[k] - examples[k] for k in KINDS}

        # Conditions whose word error rate it raises, and right words it breaks on clean pages.
        def change(kind, condition):
            return with_[(kind, condition)] - without[(kind, condition)]

        diff["worse"] = sorted(c for c in self.conditions
                               if change("broken", c) + change("loose", c) > change("fixed", c))
        diff["clean_broken"] = sum(change("broken", c) for c in self.conditions
                                   if c in levels.CLEAN)
        return diff, gained, lost

    def error_rates(self, results):
        """condition -> (tokens, errors before, errors after)."""
        rates = collections.defaultdict(lambda: [0, 0, 0])
        for page in self.pages:
            after = [results[w][0] if w in results else w for w in page.read]
            row = rates[page.condition]
            row[0] += len(page.truth)
            row[1] += page.errors
            row[2] += distance(page.truth, after)
        return rates


def net(diff):
    return diff["fixed"] - diff["broken"] - diff["wrong2"]


def safe(diff):
    """No level reads worse, and no right word on a clean page is changed."""
    return not diff["worse"] and diff["clean_broken"] <= 0


def beneficial(diff):
    harm = diff["broken"] + diff["wrong2"] + diff["loose"]
    return safe(diff) and net(diff) - diff["loose"] >= MIN_NET and diff["fixed"] >= 2 * harm


def confirmed(tuned, tested):
    """An entry of the grown table still earns its place on both halves."""
    return safe(tuned) and safe(tested) and net(tested) > 0 and \
        tested["fixed"] > tested["broken"] + tested["wrong2"] and net(tuned) > 0


def top(counter, n=3):
    return ", ".join("%s ×%d" % (k, v) if v > 1 else k for k, v in counter.most_common(n))


def print_rates(measurement, results):
    rates = measurement.error_rates(results)
    total = [sum(rates[c][i] for c in rates) for i in range(3)]
    print("| condition | tokens | errors before | after | WER before | after |")
    print("| --- | ---: | ---: | ---: | ---: | ---: |")
    for name in [c[0] for c in levels.CONDITIONS if c[0] in rates] + ["all"]:
        n, before, after = total if name == "all" else rates[name]
        print("| %s | %d | %d | %d | %.2f%% | %.2f%% |" %
              (name, n, before, after, 100.0 * before / n, 100.0 * after / n))


class RightText:
    """A text read right (word -> occurrences): every change the search makes breaks a word."""

    def __init__(self, words, corrector):
        self.words = words
        self.corrector = corrector
        self.rejected = corrector.rejected(sorted(words))

    def broken(self, entries):
        """Changed word -> (result, occurrences)."""
        results = self.corrector.correct(entries, self.rejected)
        return {w: (results[w][0], self.words[w]) for w in self.rejected
                if results[w][0] != w}


def report(measurement, entries, right_text=None):
    """Totals, word error rates by condition before and after, and for every entry what the
    table loses without it (leave-one-out), as Markdown; with `right_text`, the right words of
    that text the table and each entry break too."""
    results = measurement.results(entries)
    counts, examples = measurement.outcome(results)
    total = sum(measurement.occurrences.values())
    tokens_read = sum(len(p.read) for p in measurement.pages)
    right = sum(n for (w, t), n in measurement.occurrences.items() if w == t)
    print("pages %d, tokens read %d, rejected %d (of them right %d), table entries %d" %
          (len(measurement.pages), tokens_read, total, right, len(entries)))
    print("rejected tokens: fixed %d, broken %d, wrong2 %d, loose %d, kept %d" %
          (counts["fixed"], counts["broken"], counts["wrong2"], counts["loose"],
           counts["kept"]))
    lookups = sorted((results[w][1], w) for w in measurement.rejected)
    if lookups:
        print("look-ups per distinct rejected word: mean %.2f, max %d (%s)" %
              (sum(n for n, _ in lookups) / len(lookups), lookups[-1][0], lookups[-1][1]))
        # A corrected word's count is what the search needed; a word left as it was at the
        # budget may have lost a correction.
        corrected = [(n, w) for n, w in lookups if results[w][0] != w]
        if corrected:
            print("look-ups of the hardest correction: %d (%s)" % max(corrected))
        budget = measurement.corrector.budget
        print("words left at the budget (%d look-ups): %d" %
              (budget, sum(1 for n, w in lookups if n >= budget and results[w][0] == w)))
    for kind in KINDS:
        if examples[kind]:
            print("  %s: %s" % (kind, top(examples[kind], 12)))
    text_broken = right_text.broken(entries) if right_text else {}
    if right_text:
        print("right text: %d words, %d rejected, %d broken: %s" % (
            sum(right_text.words.values()), sum(right_text.words[w] for w in right_text.rejected),
            sum(n for _, n in text_broken.values()),
            ", ".join("%s→%s ×%d" % (w, r, n) for w, (r, n) in sorted(
                text_broken.items(), key=lambda item: -item[1][1])[:12])))
    print()
    print_rates(measurement, results)
    if not entries:
        return
    print()
    print("Without each entry, the whole table loses (leave-one-out):")
    print()
    rows = []
    for i, entry in enumerate(entries):
        rest = entries[:i] + entries[i + 1:]
        diff, gained, lost = measurement.delta(entries, rest)
        if right_text:
            # Right words of the text only this entry breaks, less those it keeps right.
            without = right_text.broken(rest)
            diff["text"] = sum(n for w, (_, n) in text_broken.items() if w not in without) - \
                sum(n for w, (_, n) in without.items() if w not in text_broken)
        rows.append((entry, (diff, gained, lost)))
    print_entries(measurement, entries, rows, "fixes", lambda gained: gained["fixed"], 3,
                  right_text is not None)


def candidates(measurement, entries, extra):
    """What each entry of `extra` would add to the table `entries`, best first."""
    rows = [(entry, measurement.delta(entries + [entry], entries))
            for entry in extra if entry not in entries]

    def changes(gained):
        out = collections.Counter()
        for kind in KINDS:
            for k, v in gained[kind].items():
                out["%s %s" % (kind, k)] += v
        return out

    rows.sort(key=lambda row: -net(row[1][0]))
    print_entries(measurement, entries, rows, "changes", changes, 4)


def print_entries(measurement, entries, rows, what, examples, n, text=False):
    print("| replacement | pattern | fixed | broken | wrong2 | loose | net |%s %s, e.g. |" %
          (" right text broken |" if text else "", what))
    print("| --- | --- | ---: | ---: | ---: | ---: | ---: |%s --- |" % (" ---: |" if text else ""))
    for (rep, pattern), (diff, gained, _) in rows:
        print("| `%s` | `%s` | %d | %d | %d | %d | %d |%s %s |" %
              (rep, pattern, diff["fixed"], diff["broken"], diff["wrong2"], diff["loose"],
               net(diff), " %d |" % diff["text"] if text else "", top(examples(gained), n)))


def mined(measurement):
    """Entries that would turn read tokens into their truth, those covering most errors first;
    only those covering at least MIN_NET."""
    found = collections.Counter()
    for (read, truth), n in measurement.occurrences.items():
        if truth is None or read == truth:
            continue
        seen = set()
        ops = difflib.SequenceMatcher(None, read, truth, autojunk=False).get_opcodes()
        for tag, i1, i2, j1, j2 in ops:
            if tag == "equal":
                continue
            variants = [(truth[j1:j2], read[i1:i2])]
            if i1 > 0:
                variants.append((truth[j1 - 1:j2], read[i1 - 1:i2]))
            if i2 < len(read):
                variants.append((truth[j1:j2 + 1], read[i1:i2 + 1]))
            for rep, pattern in variants:
                if pattern and rep != pattern and len(pattern) <= 3 and len(rep) <= 3:
                    seen.add((rep, pattern))
        for entry in seen:
            found[entry] += n
    return [e for e, n in found.most_common() if n >= MIN_NET]


def select(tune, test, extra, log=sys.stderr):
    """Grows a table on the tuning half from entries mined from its errors plus `extra` (no
    entry may raise the error rate of a condition or change a right word on a clean page),
    keeps only the entries that the test half confirms, and returns it in search order."""
    pool = list(dict.fromkeys(mined(tune) + extra))
    print("%d candidates" % len(pool), file=log)
    entries = []
    # What each candidate gained when last measured. A candidate gains less as the table grows
    # (others take its words), so candidates are measured best first and a round ends at the
    # first one that cannot beat the best so far (lazy greedy); removals measure all again.
    bound = {}
    # An entry that went twice is not offered again, so adding and removing cannot cycle.
    dropped = collections.Counter()
    while len(entries) < MAX_ENTRIES:
        best = None
        for entry in sorted((e for e in pool if e not in entries and dropped[e] < 2),
                            key=lambda e: -bound.get(e, float("inf"))):
            if best is not None and bound.get(entry, float("inf")) <= net(best[1]):
                break
            diff, gained, _ = tune.delta(entries + [entry], entries)
            bound[entry] = net(diff)
            # Fixes of one word only, repeated over the renderings of one text, are no evidence.
            if beneficial(diff) and len(gained["fixed"]) >= MIN_WORDS and (
                    best is None or net(diff) > net(best[1])):
                best = (entry, diff)
        if best is None:
            break
        entries.append(best[0])
        print("+ %s\t%s  %s" % (best[0][0], best[0][1], best[1]), file=log)
        # Entries that the newcomer made useless go again.
        for entry in list(entries[:-1]):
            rest = [e for e in entries if e != entry]
            diff, _, _ = tune.delta(entries, rest)
            if not beneficial(diff):
                entries = rest
                bound = {}
                dropped[entry] += 1
                print("- %s\t%s  %s" % (entry[0], entry[1], diff), file=log)

    def gains(entries):
        out = {}
        for i, entry in enumerate(entries):
            rest = entries[:i] + entries[i + 1:]
            out[entry] = (tune.delta(entries, rest)[0], test.delta(entries, rest)[0])
        return out

    # The worst entry on the test half goes, until every entry gains there and still on the
    # tuning half.
    while entries:
        gain = gains(entries)
        worst = min(entries, key=lambda e: (net(gain[e][1]), net(gain[e][0])))
        tuned, tested = gain[worst]
        if confirmed(tuned, tested):
            break
        entries.remove(worst)
        print("- %s\t%s  tune %s test %s" % (worst[0], worst[1], tuned, tested), file=log)
    # Equal patterns: the one that gains most is tried first.
    gain = gains(entries)
    return sorted(entries,
                  key=lambda e: (e[1].encode("utf-8"), -net(gain[e][0]) - net(gain[e][1])))
