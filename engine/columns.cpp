// Columns of text kept apart: gutters found from where text starts again along the rows.
#include "columns.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ocroscript {

namespace {

// A gutter is a gap at least this many line heights wide on the rows it crosses, on at least
// kMinGutterRows rows, where text starts again within kGutterEdgeSlack line heights of one
// edge; word gaps are a third of a line's height, a chapbook's gutter two thirds and more.
constexpr double kMinGutterGap = 0.6;
constexpr double kGutterEdgeSlack = 0.35;
constexpr size_t kMinGutterRows = 5;
// ... and text on both sides of it runs to this many words a row on average: a column of
// numbers or a word at the margin is no column of text.
constexpr double kMinColumnWords = 2;
// Rows with ink where a gutter runs: no more than this share of its rows, and fewer than
// kMaxInkedRows in a row, which end it.
constexpr double kMaxInkedShare = 0.25;
constexpr size_t kMaxInkedRows = 3;
// Gutters nearer each other than this many line heights are one.
constexpr double kMinColumnWidth = 4;

// Where text starts again after a gap on some row: the gap's left end, the start, and the
// line, with the word it starts at (or the line's first word when the gap lies between lines).
struct Restart {
    int gap_left;
    int start;
    size_t line;
    size_t word;
};

bool Placed(const Line& line) {
    return !line.places.empty() && line.places.size() == line.words.size();
}

int MedianLineHeight(const std::vector<Line>& lines) {
    std::vector<int> heights;
    for (const Line& line : lines) heights.push_back(line.bottom - line.top);
    if (heights.empty()) return 0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

bool SameRow(const Line& a, const Line& b) {
    const int overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return 2 * overlap > std::min(a.bottom - a.top, b.bottom - b.top);
}

// Every wide gap of the page, within a line or between two lines of one row.
std::vector<Restart> Restarts(const std::vector<Line>& lines, int height) {
    const double wide = kMinGutterGap * height;
    std::vector<Restart> restarts;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (Placed(line)) {
            for (size_t k = 1; k < line.places.size(); ++k) {
                const int left = line.places[k - 1].right;
                if (line.places[k].left - left >= wide)
                    restarts.push_back({left, line.places[k].left, i, k});
            }
        }
        int nearest = -1;
        for (const Line& other : lines)
            if (&other != &line && other.right <= line.left && SameRow(other, line))
                nearest = std::max(nearest, other.right);
        if (nearest >= 0 && line.left - nearest >= wide)
            restarts.push_back({nearest, line.left, i, 0});
    }
    return restarts;
}

// The words a row has left and right of column `x`: the line's own, and those of the lines
// beside it on the row.
std::pair<size_t, size_t> WordsBeside(const Line& line, int x, const std::vector<Line>& lines) {
    size_t left = 0, right = 0;
    for (const Line& other : lines) {
        if (&other != &line && !SameRow(other, line)) continue;
        if (!Placed(other)) {
            (other.right <= x ? left : right) += other.words.size();
            continue;
        }
        for (const WordPlace& place : other.places) (place.right <= x ? left : right) += 1;
    }
    return {left, right};
}

// A gutter: the column where text starts again, and the rows it runs down.
struct Gutter {
    int x;
    int top;
    int bottom;
};

// Whether the line has ink in the white a gutter at `edge` needs just left of it.
bool InkBefore(const Line& line, int edge, int wide) {
    const auto meets = [&](int left, int right) { return left < edge - 1 && right > edge - wide; };
    if (!Placed(line)) return meets(line.left, line.right);
    return std::any_of(line.places.begin(), line.places.end(),
                       [&](const WordPlace& place) { return meets(place.left, place.right); });
}

// The gutters, left to right: an edge where text starts again on enough rows in a row, with
// text on both sides and white before it on every row between them. Words of a typescript
// start on a grid of letters, and a justified line's gaps may happen to line up for a few
// rows, but neither leaves white down the page.
std::vector<Gutter> FindGutters(const std::vector<Line>& lines, int height) {
    std::vector<Restart> restarts = Restarts(lines, height);
    std::sort(restarts.begin(), restarts.end(),
              [](const Restart& a, const Restart& b) { return a.start < b.start; });
    const int slack = static_cast<int>(kGutterEdgeSlack * height);
    const int wide = static_cast<int>(kMinGutterGap * height);
    std::vector<size_t> by_row(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) by_row[i] = i;
    std::stable_sort(by_row.begin(), by_row.end(), [&](size_t a, size_t b) {
        return lines[a].top + lines[a].bottom < lines[b].top + lines[b].bottom;
    });
    std::vector<Gutter> gutters;
    std::vector<bool> tried(restarts.size(), false);
    for (size_t first = 0; first < restarts.size(); ++first) {
        if (tried[first]) continue;
        // The leftmost start not yet tried, and the rows that start again within slack of it.
        const int edge = restarts[first].start;
        std::vector<bool> restarting(lines.size(), false);
        for (size_t r = first; r < restarts.size() && restarts[r].start - edge <= slack; ++r) {
            tried[r] = true;
            restarting[restarts[r].line] = true;
        }
        if (std::any_of(gutters.begin(), gutters.end(), [&](const Gutter& other) {
                return std::abs(other.x - edge) < kMinColumnWidth * height;
            }))
            continue;
        // Runs of rows with white before the edge, but for a speck read here and there, and
        // the rows of each that start again.
        Gutter run{edge, INT_MAX, INT_MIN};
        size_t rows = 0, left_words = 0, right_words = 0, inked = 0, inked_in_a_row = 0;
        const auto close = [&] {
            if (rows >= kMinGutterRows && left_words >= kMinColumnWords * rows &&
                right_words >= kMinColumnWords * rows && inked <= kMaxInkedShare * rows)
                gutters.push_back(run);
            run = {edge, INT_MAX, INT_MIN};
            rows = left_words = right_words = inked = inked_in_a_row = 0;
        };
        for (size_t i : by_row) {
            const Line& line = lines[i];
            if (!restarting[i]) {
                if (!InkBefore(line, edge, wide)) continue;
                if (rows > 0) ++inked;
                if (++inked_in_a_row >= kMaxInkedRows) close();
                continue;
            }
            inked_in_a_row = 0;
            run.top = std::min(run.top, line.top);
            run.bottom = std::max(run.bottom, line.bottom);
            ++rows;
            const auto [left, right] = WordsBeside(line, edge, lines);
            left_words += left;
            right_words += right;
        }
        // The ink after the run's last row is none of it.
        inked -= std::min(inked, inked_in_a_row);
        close();
    }
    std::sort(gutters.begin(), gutters.end(),
              [](const Gutter& a, const Gutter& b) { return a.x < b.x; });
    return gutters;
}

// The line's words from `first` to `last`, with their box.
Line Piece(const Line& line, size_t first, size_t last) {
    Line piece = line;
    piece.words.assign(line.words.begin() + first, line.words.begin() + last);
    piece.places.assign(line.places.begin() + first, line.places.begin() + last);
    piece.left = piece.places.front().left;
    piece.right = piece.places.back().right;
    if (piece.has_baseline)
        piece.baseline_left = line.baseline_left + line.baseline_slope * (piece.left - line.left);
    piece.score = ReadingScore();
    for (const WordPlace& place : piece.places) {
        ++piece.score.words;
        piece.score.letters += place.letters;
        if (place.known) {
            ++piece.score.known_words;
            piece.score.known_letters += place.letters;
        }
    }
    return piece;
}

// The column a line lies in, counted among the gutters that run down its rows; -1 where none
// does or a word lies across one of them.
int ColumnOf(const Line& line, const std::vector<Gutter>& gutters, int slack) {
    const int middle = (line.top + line.bottom) / 2;
    const int centre = (line.left + line.right) / 2;
    int column = 0;
    bool any = false;
    for (const Gutter& gutter : gutters) {
        if (middle < gutter.top || middle > gutter.bottom) continue;
        any = true;
        if (centre >= gutter.x - slack) ++column;
        const auto across = [&](int left, int right) {
            return left < gutter.x - slack && right > gutter.x + slack;
        };
        if (Placed(line)) {
            for (const WordPlace& place : line.places)
                if (across(place.left, place.right)) return -1;
        } else if (across(line.left, line.right)) {
            return -1;
        }
    }
    return any ? column : -1;
}

}  // namespace

void ReadColumnsApart(Page* page) {
    const int height = MedianLineHeight(page->lines);
    if (height <= 0) return;
    const std::vector<Gutter> gutters = FindGutters(page->lines, height);
    if (gutters.empty()) return;
    const int slack = static_cast<int>(kGutterEdgeSlack * height);
    // Every line cut at the gutters, each piece with the line it came from.
    struct Cut {
        Line line;
        int column;
        bool cut;
    };
    std::vector<Cut> cuts;
    for (size_t i = 0; i < page->lines.size(); ++i) {
        const Line& line = page->lines[i];
        if (!Placed(line)) {
            cuts.push_back({line, ColumnOf(line, gutters, slack), false});
            continue;
        }
        const int middle = (line.top + line.bottom) / 2;
        size_t first = 0;
        for (size_t k = 1; k <= line.places.size(); ++k) {
            const bool end = k == line.places.size();
            bool across = false;
            for (const Gutter& gutter : gutters)
                across = across || (!end && middle >= gutter.top && middle <= gutter.bottom &&
                                    line.places[k - 1].right <= gutter.x + slack &&
                                    line.places[k].left >= gutter.x - slack &&
                                    line.places[k - 1].right < line.places[k].left);
            if (!end && !across) continue;
            const bool whole = k - first == line.places.size();
            Line piece = whole ? line : Piece(line, first, k);
            const int column = ColumnOf(piece, gutters, slack);
            cuts.push_back({std::move(piece), column, !whole});
            first = k;
        }
    }
    // Stretches of rows that the gutters run down: each from a line of a column to the next
    // line across them, in the page's order of rows.
    std::vector<size_t> order(cuts.size());
    for (size_t c = 0; c < cuts.size(); ++c) order[c] = c;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return cuts[a].line.top + cuts[a].line.bottom < cuts[b].line.top + cuts[b].line.bottom;
    });
    std::vector<int> stretch(cuts.size(), -1);
    int current = -1, stretches = 0;
    for (size_t c : order) {
        if (cuts[c].column < 0) {
            current = -1;
            continue;
        }
        if (current < 0) current = stretches++;
        stretch[c] = current;
    }
    // A stretch that the reading read column by column, no row across a gutter, keeps its
    // order; one it read across stands where its first line stood, its lines column by column.
    std::vector<std::vector<size_t>> lines_of(static_cast<size_t>(stretches));
    std::vector<bool> across(static_cast<size_t>(stretches), false);
    for (size_t c = 0; c < cuts.size(); ++c) {
        if (stretch[c] < 0) continue;
        lines_of[static_cast<size_t>(stretch[c])].push_back(c);
        if (cuts[c].cut) across[static_cast<size_t>(stretch[c])] = true;
    }
    for (size_t c = 0; c < cuts.size(); ++c)
        if (stretch[c] >= 0 && !across[static_cast<size_t>(stretch[c])]) stretch[c] = -1;
    std::vector<bool> placed(static_cast<size_t>(stretches), false);
    std::vector<Line> lines;
    for (size_t c = 0; c < cuts.size(); ++c) {
        if (stretch[c] < 0) {
            lines.push_back(std::move(cuts[c].line));
            continue;
        }
        const size_t s = static_cast<size_t>(stretch[c]);
        if (placed[s]) continue;
        placed[s] = true;
        std::vector<size_t>& members = lines_of[s];
        std::stable_sort(members.begin(), members.end(),
                         [&](size_t a, size_t b) { return cuts[a].column < cuts[b].column; });
        for (size_t m : members) lines.push_back(std::move(cuts[m].line));
    }
    page->lines = std::move(lines);
}

}  // namespace ocroscript
