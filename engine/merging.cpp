#include "merging.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

#include "geometry.h"

namespace ocroscript {

namespace {

// How much of the lower of two lines' text bands the other must cover to read the same text.
constexpr double kSameTextOverlap = 0.5;

// Compared where both lie: on a page turned on the glass, the two readings' lines of one text
// may run at different slants, and over different lengths.
bool SameText(const Line& a, const Line& b) {
    const int left = std::max(a.left, b.left), right = std::min(a.right, b.right);
    if (right <= left) return false;
    const double middle = (left + right) / 2.0;
    const double a_bottom = BaselineAt(a, middle), b_bottom = BaselineAt(b, middle);
    const double a_top = a_bottom - TextHeight(a), b_top = b_bottom - TextHeight(b);
    const double overlap = std::min(a_bottom, b_bottom) - std::max(a_top, b_top);
    return overlap > kSameTextOverlap * std::min(a_bottom - a_top, b_bottom - b_top);
}

// Groups of a union of the two readings' lines, `page`'s first.
class Groups {
  public:
    explicit Groups(size_t size) : parent_(size) {
        std::iota(parent_.begin(), parent_.end(), size_t{0});
    }
    size_t Of(size_t i) {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void Join(size_t a, size_t b) { parent_[Of(a)] = Of(b); }

  private:
    std::vector<size_t> parent_;
};

}  // namespace

int MergeReadings(const Page& other, Page* page) {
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
                       : theirs[g].letters > 0 && 2 * theirs[g].known_letters >= theirs[g].letters;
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
    std::vector<Line> merged;
    int taken = 0;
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
            merged.push_back(first[i]);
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
