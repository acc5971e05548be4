// Columns of text kept apart: gutters found as white that runs down the rows between text.
#include "columns.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ocroscript {

namespace {

// A gutter is white at least this many line heights wide, running down at least
// kMinGutterRows rows that have text on both sides of it: word gaps are a third of a line's
// height, a chapbook's gutter two thirds and more, and a typescript's double spaces, as wide,
// line up for a few rows only.
constexpr double kMinGutterGap = 0.6;
constexpr size_t kMinGutterRows = 5;

// A white gap on some row, from `left` to `right`, in its line or between two lines of it.
struct Gap {
    int left;
    int right;
    size_t line;
};

// A gutter: the middle of its white, the rows it runs down, and where the column right of it
// starts.
struct Gutter {
    int x;
    int top;
    int bottom;
    int edge = INT_MIN;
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

// Every gap of the page at least `wide`, within a line or between two lines of one row.
std::vector<Gap> WideGaps(const std::vector<Line>& lines, int wide) {
    std::vector<Gap> gaps;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (Placed(line))
            for (size_t k = 1; k < line.places.size(); ++k)
                if (line.places[k].left - line.places[k - 1].right >= wide)
                    gaps.push_back({line.places[k - 1].right, line.places[k].left, i});
        int nearest = -1;
        for (const Line& other : lines)
            if (&other != &line && other.right <= line.left && SameRow(other, line))
                nearest = std::max(nearest, other.right);
        if (nearest >= 0 && line.left - nearest >= wide) gaps.push_back({nearest, line.left, i});
    }
    return gaps;
}

// Whether the line has ink across column `x`, `reach` to either side of it.
bool InkAt(const Line& line, int x, int reach = 0) {
    const auto covers = [=](int left, int right) { return left < x - reach && right > x + reach; };
    if (!Placed(line)) return covers(line.left, line.right);
    return std::any_of(line.places.begin(), line.places.end(),
                       [&](const WordPlace& place) { return covers(place.left, place.right); });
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

// A gutter has this many words a row on each side on average: a column of numbers or a word at
// the margin is no column of text.
constexpr double kMinColumnWords = 3;
// Rows with ink in the white: no more than this share of the gutter's rows (specks read as
// words), and fewer than kMaxInkedRows in a row, which end it (a heading, a paragraph across).
constexpr double kMaxInkedShare = 0.25;
constexpr size_t kMaxInkedRows = 3;

// The stretches of rows down which a gutter's white runs at column `x`: the rows with a wide
// gap over it, and those between them without ink there, ended by rows with ink; each with
// enough rows, and text on both sides.
std::vector<Gutter> GuttersAt(int x, const std::vector<bool>& open,
                              const std::vector<size_t>& by_row, const std::vector<Line>& lines) {
    std::vector<Gutter> gutters;
    Gutter run{x, INT_MAX, INT_MIN};
    size_t rows = 0, left_words = 0, right_words = 0, inked = 0, inked_in_a_row = 0;
    const auto close = [&] {
        // The ink after the run's last row is none of it.
        inked -= std::min(inked, inked_in_a_row);
        if (rows >= kMinGutterRows && left_words >= kMinColumnWords * rows &&
            right_words >= kMinColumnWords * rows && inked <= kMaxInkedShare * rows)
            gutters.push_back(run);
        run = {x, INT_MAX, INT_MIN};
        rows = left_words = right_words = inked = inked_in_a_row = 0;
    };
    for (size_t i : by_row) {
        const Line& line = lines[i];
        if (!open[i] && InkAt(line, x)) {
            if (rows > 0) ++inked;
            if (++inked_in_a_row >= kMaxInkedRows) close();
            continue;
        }
        inked_in_a_row = 0;
        if (rows == 0 && !open[i]) continue;
        run.top = std::min(run.top, line.top);
        run.bottom = std::max(run.bottom, line.bottom);
        if (!open[i]) continue;
        ++rows;
        const auto [left, right] = WordsBeside(line, x, lines);
        left_words += left;
        right_words += right;
    }
    close();
    return gutters;
}

// Lines of a column start within this many line heights of its edge, or further right.
constexpr double kEdgeSlack = 0.35;
// Gutters nearer each other than this many line heights are one.
constexpr double kMinColumnWidth = 4;

// The page's gutters: at the column that the most rows' wide gaps lie over, then the next
// such column far enough from those found.
std::vector<Gutter> FindGutters(const std::vector<Line>& lines, int height) {
    const int wide = static_cast<int>(kMinGutterGap * height);
    const int slack = static_cast<int>(kEdgeSlack * height);
    const std::vector<Gap> gaps = WideGaps(lines, wide);
    std::vector<size_t> by_row(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) by_row[i] = i;
    std::stable_sort(by_row.begin(), by_row.end(), [&](size_t a, size_t b) {
        return lines[a].top + lines[a].bottom < lines[b].top + lines[b].bottom;
    });
    // Each column a gap's white may be centred on: a band of `wide` around it is white.
    const int step = std::max(1, wide / 4);
    std::vector<int> columns;
    for (const Gap& gap : gaps)
        for (int x = gap.left + wide / 2; x <= gap.right - wide / 2; x += step)
            columns.push_back(x);
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    // Whether a gap's white covers the band of `wide` around column x.
    const auto covers = [wide](const Gap& gap, int x) {
        return gap.left <= x - wide / 2 && gap.right >= x + wide / 2;
    };
    const auto open_at = [&](int x) {
        std::vector<bool> open(lines.size(), false);
        for (const Gap& gap : gaps)
            if (covers(gap, x)) open[gap.line] = true;
        return open;
    };
    std::vector<Gutter> gutters;
    // The columns found or passed over: the next lies far enough from each.
    std::vector<int> taken;
    for (;;) {
        // The columns the most rows' gaps lie over, and the middle of the first run of them:
        // the middle of the white.
        std::vector<std::pair<int, size_t>> counted;
        size_t best_rows = 0;
        for (int x : columns) {
            if (std::any_of(taken.begin(), taken.end(), [&](int other) {
                    return std::abs(other - x) < kMinColumnWidth * height;
                }))
                continue;
            const std::vector<bool> open = open_at(x);
            counted.emplace_back(x,
                                 static_cast<size_t>(std::count(open.begin(), open.end(), true)));
            best_rows = std::max(best_rows, counted.back().second);
        }
        size_t first = 0;
        while (first < counted.size() && counted[first].second < best_rows) ++first;
        size_t last = first;
        while (last + 1 < counted.size() && counted[last + 1].second == best_rows &&
               counted[last + 1].first - counted[last].first <= 2 * step)
            ++last;
        const int best =
            first < counted.size() ? (counted[first].first + counted[last].first) / 2 : 0;
        if (best_rows < kMinGutterRows) break;
        // The column right of it starts where most of its rows start again, some indented:
        // a line that goes on from the left of that is one line across the page, its gap a
        // word gap that happens to lie there.
        std::vector<bool> open = open_at(best);
        std::vector<int> starts;
        for (const Gap& gap : gaps)
            if (open[gap.line] && covers(gap, best)) starts.push_back(gap.right);
        std::sort(starts.begin(), starts.end());
        const int edge = starts.empty() ? best : starts[starts.size() / 4] - slack;
        for (const Gap& gap : gaps)
            if (open[gap.line] && covers(gap, best) && gap.right < edge) open[gap.line] = false;
        // A column whose rows make no gutter is passed over.
        taken.push_back(best);
        for (Gutter& gutter : GuttersAt(best, open, by_row, lines)) {
            gutter.edge = edge;
            gutters.push_back(gutter);
        }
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
        piece.score.sure_letters += place.letters * place.sureness;
        if (place.known) {
            ++piece.score.known_words;
            piece.score.known_letters += place.letters;
        }
    }
    return piece;
}

// Where the line's words from the k-th on start: the first of them with two letters, a speck
// read before it being none.
int WordStart(const Line& line, size_t k) {
    for (size_t i = k; i < line.places.size(); ++i)
        if (line.places[i].letters >= 2) return line.places[i].left;
    return line.places[k].left;
}

bool Beside(const Line& line, const Gutter& gutter) {
    const int middle = (line.top + line.bottom) / 2;
    return middle >= gutter.top && middle <= gutter.bottom;
}

// The column a line lies in, counted among the gutters that run down its rows; -1 where none
// does or the line lies across one of them, over both edges of its white (`wide`): a word that
// only reaches into it is a speck or a long line of its column.
int ColumnOf(const Line& line, const std::vector<Gutter>& gutters, int wide) {
    int column = 0;
    bool any = false;
    for (const Gutter& gutter : gutters) {
        if (!Beside(line, gutter)) continue;
        if (InkAt(line, gutter.x, wide / 2) ||
            (line.left < gutter.x - wide / 2 && line.right > gutter.x + wide / 2))
            return -1;
        any = true;
        if ((line.left + line.right) / 2 > gutter.x) ++column;
    }
    return any ? column : -1;
}

}  // namespace

void ReadColumnsApart(Page* page) {
    const int height = MedianLineHeight(page->lines);
    if (height <= 0) return;
    const std::vector<Gutter> gutters = FindGutters(page->lines, height);
    if (gutters.empty()) return;
    const int wide = static_cast<int>(kMinGutterGap * height);
    // Every line cut where a gutter runs, each piece with its column.
    struct Cut {
        Line line;
        int column;
        bool cut;
    };
    std::vector<Cut> cuts;
    for (const Line& line : page->lines) {
        if (!Placed(line)) {
            cuts.push_back({line, ColumnOf(line, gutters, wide), false});
            continue;
        }
        size_t first = 0;
        for (size_t k = 1; k <= line.places.size(); ++k) {
            const bool end = k == line.places.size();
            const bool across =
                !end && std::any_of(gutters.begin(), gutters.end(), [&](const Gutter& g) {
                    return Beside(line, g) && line.places[k - 1].right <= g.x &&
                           line.places[k].left >= g.x && WordStart(line, k) >= g.edge;
                });
            if (!end && !across) continue;
            const bool whole = k - first == line.places.size();
            Line piece = whole ? line : Piece(line, first, k);
            const int column = ColumnOf(piece, gutters, wide);
            cuts.push_back({std::move(piece), column, !whole});
            first = k;
        }
    }
    // Stretches of rows beside the gutters: each from a line of a column to the next line
    // that lies across them or beside none, in the page's order of rows.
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
    // A stretch that the reading read column by column keeps its order; one it read across,
    // or going back to a column on the left, stands where its first line stood, its lines
    // column by column.
    const size_t n = static_cast<size_t>(stretches);
    std::vector<std::vector<size_t>> lines_of(n);
    std::vector<bool> reordered(n, false);
    std::vector<int> last_column(n, 0);
    for (size_t c = 0; c < cuts.size(); ++c) {
        if (stretch[c] < 0) continue;
        const size_t s = static_cast<size_t>(stretch[c]);
        lines_of[s].push_back(c);
        if (cuts[c].cut || cuts[c].column < last_column[s]) reordered[s] = true;
        last_column[s] = cuts[c].column;
    }
    std::vector<bool> placed(n, false);
    std::vector<Line> lines;
    for (size_t c = 0; c < cuts.size(); ++c) {
        const int s = stretch[c];
        if (s < 0 || !reordered[static_cast<size_t>(s)]) {
            lines.push_back(std::move(cuts[c].line));
            continue;
        }
        if (placed[static_cast<size_t>(s)]) continue;
        placed[static_cast<size_t>(s)] = true;
        std::vector<size_t>& members = lines_of[static_cast<size_t>(s)];
        std::stable_sort(members.begin(), members.end(),
                         [&](size_t a, size_t b) { return cuts[a].column < cuts[b].column; });
        for (size_t m : members) lines.push_back(std::move(cuts[m].line));
    }
    page->lines = std::move(lines);
}

}  // namespace ocroscript
