// Two readings of a page made one, line by line, and a row's pieces joined.
#include "merging.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "geometry.h"
#include "letters.h"
#include "rows.h"
#include "word_counts.h"

namespace ocroscript {

namespace {

// A line only the other reading read is taken if the word list knows this share of its
// letters: specks read as a line hold none, and a line the first reading missed on a coarse
// page holds its known words among misread ones.
constexpr double kAddedLineKnownShare = 0.2;
// A known word takes the other reading's known word in its place only where that one is this
// many times as common in the language's text: the word list holds misreads among its forms
// ("izn", "esten"), and the recognizer reads into them.
constexpr int kCommonerFactor = 10;

int Overlap(int a_left, int a_right, int b_left, int b_right) {
    return std::max(0, std::min(a_right, b_right) - std::max(a_left, b_left));
}

// Whether two words share more than a sliver of their width.
bool Meet(const WordPlace& a, const WordPlace& b) {
    const int overlap = Overlap(a.left, a.right, b.left, b.right);
    return 4 * overlap > std::min(a.right - a.left, b.right - b.left);
}

// The words of `line`, a line that `page`'s reading keeps, mended from the lines of `others`
// (the other reading) on its text, `across`: a word the word list does not know takes the known
// word that lies in its place alone, over at least half of it, in neither reading split or
// joined with a neighbour, and that differs from it in at most a third of its letters (one of
// a short word) or holds it whole; a known word takes such a word only where `counts` has it
// kCommonerFactor times as common and it differs in at most two letters (one of a word under
// five) or holds it whole; and where the other reading read on past the line's end, or
// began before it, onto no line of `lines` (`page`'s), its known words there are added, if the
// word list knows at least half the letters it read there. A word of the other reading is
// given once (`given`, by line and word). Returns the words mended and added.
int MendWords(const std::vector<size_t>& across, const std::vector<Line>& others,
              const std::vector<Line>& lines, const WordCounts& counts,
              std::vector<std::vector<bool>>* given, Line* line) {
    if (line->places.size() != line->words.size()) return 0;
    const auto placed = [&](size_t j) { return others[j].places.size() == others[j].words.size(); };
    int mended = 0;
    for (size_t k = 0; k < line->words.size(); ++k) {
        WordPlace& ours = line->places[k];
        if (ours.known && counts.Empty()) continue;
        size_t found_line = 0, found = 0;
        int meeting = 0;
        for (size_t j : across) {
            if (!placed(j)) continue;
            for (size_t t = 0; t < others[j].places.size(); ++t) {
                if (!Meet(ours, others[j].places[t])) continue;
                ++meeting;
                found_line = j;
                found = t;
            }
        }
        if (meeting != 1 || (*given)[found_line][found]) continue;
        const WordPlace& theirs = others[found_line].places[found];
        const int overlap = Overlap(ours.left, ours.right, theirs.left, theirs.right);
        // It may reach past the word (the word's end lost), not cover only a part of it.
        if (!theirs.known || 2 * overlap < ours.right - ours.left) continue;
        // A known word read over the same ink as a misread differs from it in a few letters,
        // or holds it whole, its end or its start lost; a known word the recognizer made of
        // ink it could not read, or of a name the list does not know, differs in more.
        const std::u32string from = LettersOf(line->words[k].c_str());
        const std::u32string to = LettersOf(others[found_line].words[found].c_str());
        if (from == to) continue;  // only its punctuation differs
        const bool holds = !from.empty() && from.size() < to.size() &&
                           (to.compare(0, from.size(), from) == 0 ||
                            to.compare(to.size() - from.size(), from.size(), from) == 0);
        const int most = ours.known ? (from.size() >= 5 ? 2 : 1)
                                    : std::max(1, static_cast<int>(from.size()) / 3);
        if (!holds && LetterDistance(from, to) > most) continue;
        if (ours.known && counts.Count(others[found_line].words[found]) <
                              kCommonerFactor * (counts.Count(line->words[k]) + 1))
            continue;
        bool alone = true;
        for (size_t other = 0; other < line->places.size(); ++other)
            if (other != k && Meet(line->places[other], theirs)) alone = false;
        if (!alone) continue;
        (*given)[found_line][found] = true;
        line->score.letters += theirs.letters - ours.letters;
        line->score.sure_letters += theirs.letters * theirs.sureness - ours.letters * ours.sureness;
        if (ours.known) {
            line->score.known_letters -= ours.letters;
        } else {
            ++line->score.known_words;
        }
        line->score.known_letters += theirs.letters;
        line->words[k] = others[found_line].words[found];
        ours = theirs;
        ++mended;
    }
    for (size_t j : across) {
        if (!placed(j)) continue;
        const Line& other = others[j];
        // The other's words before the line's start and after its end, where no line lies.
        std::vector<size_t> before, after;
        for (size_t t = 0; t < other.places.size(); ++t) {
            const WordPlace& place = other.places[t];
            const bool is_before = place.right <= line->left, is_after = place.left >= line->right;
            if ((!is_before && !is_after) || (*given)[j][t]) continue;
            bool covered = false;
            for (const Line& first : lines)
                if (Overlap(first.left, first.right, place.left, place.right) > 0 &&
                    SameText(first, other))
                    covered = true;
            if (!covered) (is_before ? before : after).push_back(t);
        }
        for (std::vector<size_t>* run : {&before, &after}) {
            int letters = 0, known = 0;
            for (size_t t : *run) {
                letters += other.places[t].letters;
                if (other.places[t].known) known += other.places[t].letters;
            }
            if (letters == 0 || 2 * known < letters) continue;
            std::vector<std::string> words;
            std::vector<WordPlace> places;
            for (size_t t : *run) {
                const WordPlace& place = other.places[t];
                (*given)[j][t] = true;
                if (!place.known) continue;
                words.push_back(other.words[t]);
                places.push_back(place);
                ++line->score.words;
                ++line->score.known_words;
                line->score.letters += place.letters;
                line->score.known_letters += place.letters;
                line->score.sure_letters += place.letters * place.sureness;
                // The baseline is kept where it runs, whichever end it is counted from.
                if (place.left < line->left) {
                    line->baseline_left = BaselineAt(*line, place.left);
                    line->left = place.left;
                }
                line->right = std::max(line->right, place.right);
                ++mended;
            }
            const bool at_start = run == &before;
            line->words.insert(at_start ? line->words.begin() : line->words.end(), words.begin(),
                               words.end());
            line->places.insert(at_start ? line->places.begin() : line->places.end(),
                                places.begin(), places.end());
        }
    }
    return mended;
}

}  // namespace

int MergeReadings(const Page& other, const WordCounts& counts, Page* page) {
    const std::vector<Line>& first = page->lines;
    const size_t n = first.size(), m = other.lines.size();
    Groups groups(n + m);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < m; ++j)
            if (SameText(first[i], other.lines[j])) groups.Join(i, n + j);
    // What each reading's lines of a group hold, and whether the group takes `other`'s.
    std::vector<ReadingScore> ours(n + m), theirs(n + m);
    std::vector<bool> has_ours(n + m, false);
    for (size_t i = 0; i < n; ++i) {
        ours[groups.Of(i)] += first[i].score;
        has_ours[groups.Of(i)] = true;
    }
    for (size_t j = 0; j < m; ++j) theirs[groups.Of(n + j)] += other.lines[j].score;
    std::vector<bool> takes(n + m, false);
    for (size_t g = 0; g < n + m; ++g) {
        // More known words alone may be a word split in two, more known letters alone a
        // long word gained where two were lost.
        takes[g] = has_ours[g]
                       ? theirs[g].known_words > ours[g].known_words &&
                             theirs[g].known_letters > ours[g].known_letters
                       : theirs[g].letters > 0 &&
                             theirs[g].known_letters >= kAddedLineKnownShare * theirs[g].letters;
    }
    // A line only `other` read follows the group of both readings that the line of `other`
    // before it lies in, or else comes before the group of the one after it, or else at the
    // end.
    std::vector<size_t> first_of(n + m, n), last_of(n + m, n);
    for (size_t i = n; i-- > 0;) first_of[groups.Of(i)] = i;
    for (size_t i = 0; i < n; ++i) last_of[groups.Of(i)] = i;
    std::vector<std::vector<size_t>> before(n + 1), after(n + 1);
    std::vector<size_t> waiting;
    bool anchored = false;
    size_t anchor = 0;
    for (size_t j = 0; j < m; ++j) {
        const size_t g = groups.Of(n + j);
        if (has_ours[g]) {
            if (!anchored) before[first_of[g]] = std::move(waiting);
            waiting.clear();
            anchored = true;
            anchor = last_of[g];
        } else if (takes[g]) {
            (anchored ? after[anchor] : waiting).push_back(j);
        }
    }
    after[n] = std::move(waiting);
    // Pieces of one row that the first reading laid out apart, and may read in another order
    // than the row's, are one line where the group keeps them, at the place of the first.
    Groups rows(n);
    for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b)
            if (a != b && groups.Of(a) == groups.Of(b) && !takes[groups.Of(a)] &&
                first[a].right <= first[b].left &&
                ContinuesRow(first[a], first[b], b < a, first, other.lines))
                rows.Join(a, b);
    std::vector<std::vector<const Line*>> pieces(n);
    std::vector<size_t> row_first(n, n);
    for (size_t i = 0; i < n; ++i) {
        pieces[rows.Of(i)].push_back(&first[i]);
        if (row_first[rows.Of(i)] == n) row_first[rows.Of(i)] = i;
    }
    std::vector<Line> merged;
    int taken = 0;
    std::vector<std::vector<bool>> given;
    for (const Line& line : other.lines) given.emplace_back(line.words.size(), false);
    const auto take = [&](const std::vector<size_t>& lines) {
        for (size_t j : lines) {
            merged.push_back(other.lines[j]);
            ++taken;
        }
    };
    for (size_t i = 0; i < n; ++i) {
        const size_t g = groups.Of(i);
        take(before[i]);
        if (!takes[g]) {
            std::vector<const Line*>& row = pieces[rows.Of(i)];
            if (row.size() == 1) {
                merged.push_back(first[i]);
            } else if (row_first[rows.Of(i)] == i) {
                std::sort(row.begin(), row.end(),
                          [](const Line* a, const Line* b) { return a->left < b->left; });
                merged.push_back(JoinedRow(row));
            } else {
                take(after[i]);
                continue;
            }
            std::vector<size_t> across;
            for (size_t j = 0; j < m; ++j)
                if (groups.Of(n + j) == g && SameText(merged.back(), other.lines[j]))
                    across.push_back(j);
            taken += MendWords(across, other.lines, first, counts, &given, &merged.back());
        } else if (first_of[g] == i) {
            for (size_t j = 0; j < m; ++j) {
                if (groups.Of(n + j) != g) continue;
                merged.push_back(other.lines[j]);
                ++taken;
            }
        }
        take(after[i]);
    }
    take(after[n]);
    page->lines = std::move(merged);
    page->score = ReadingScore();
    for (const Line& line : page->lines) page->score += line.score;
    return taken;
}

}  // namespace ocroscript
