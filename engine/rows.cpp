// Lines read as rows, and a row that a reading laid out in pieces joined again.
#include "rows.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "geometry.h"

namespace ocroscript {

namespace {

// How much of the lower of two lines' text bands the other must cover to read the same text.
constexpr double kSameTextOverlap = 0.5;

// Whether a line of `lines` near the row of `piece` (within two lines above or below it, not
// on it) runs across the gap from `left` to `right`: then the gap is no gutter.
bool SpannedNearby(const Line& piece, int left, int right, const std::vector<Line>& lines) {
    const int height = piece.bottom - piece.top;
    for (const Line& line : lines)
        if (line.left < left && line.right > right &&
            !OneRowAt(line, piece, (left + right) / 2.0) && line.bottom > piece.top - 2 * height &&
            line.top < piece.bottom + 2 * height)
            return true;
    return false;
}

// Whether text runs on across the gap between `left_piece` and `right_piece`, two pieces of one
// row: the nearest lines of `lines` above and below the row (within two lines of it, not on it)
// run across the gap, or they do on one side and on the other no line lies over or under the
// right piece. A gutter has neither: under a heading or over a footer that spans the columns,
// the right column's next line lies under or over its piece.
bool RunsAcross(const Line& left_piece, const Line& right_piece, const std::vector<Line>& lines) {
    const int left = left_piece.right, right = right_piece.left;
    const int height = left_piece.bottom - left_piece.top;
    const int middle = (left_piece.top + left_piece.bottom) / 2;
    // How far `line` lies above or below the row, and on which side; -1 when not near it.
    const auto distance = [&](const Line& line, bool* below) {
        if (&line == &left_piece || &line == &right_piece || line.right <= left_piece.left ||
            line.left >= right_piece.right || OneRowAt(line, left_piece, (left + right) / 2.0))
            return -1;
        *below = (line.top + line.bottom) / 2 >= middle;
        const int d = *below ? line.top - left_piece.bottom : left_piece.top - line.bottom;
        return d < 2 * height ? std::max(d, 0) : -1;
    };
    int nearest[2] = {INT_MAX, INT_MAX};
    bool below = false;
    for (const Line& line : lines) {
        const int d = distance(line, &below);
        if (d >= 0) nearest[below] = std::min(nearest[below], d);
    }
    bool spanned[2] = {false, false}, beside_right[2] = {false, false};
    for (const Line& line : lines) {
        const int d = distance(line, &below);
        if (d < 0) continue;
        if (line.left < left && line.right > right && 2 * (d - nearest[below]) < height)
            spanned[below] = true;
        if (line.left < right_piece.right && line.right > right_piece.left)
            beside_right[below] = true;
    }
    return (spanned[0] && spanned[1]) || (spanned[0] && !beside_right[1]) ||
           (spanned[1] && !beside_right[0]);
}

}  // namespace

// Whether `right_piece`, a line right of `left_piece`, continues its row: the other reading read
// one line across the gap between them, reaching half a line into each, and the gap is no wider
// than a line is high, or twice that where the first reading put the right piece first, as it
// never puts a column before the one left of it, or where a line of the first reading (`lines`)
// just above or below runs across it. A reading may read a narrow gutter across, so the gap
// alone keeps columns apart.
bool ContinuesRow(const Line& left_piece, const Line& right_piece, bool right_first,
                  const std::vector<Line>& lines, const std::vector<Line>& other) {
    const int gap = right_piece.left - left_piece.right;
    if (gap < 0) return false;
    const int height =
        std::min(left_piece.bottom - left_piece.top, right_piece.bottom - right_piece.top);
    const bool spanned =
        gap > height && SpannedNearby(left_piece, left_piece.right, right_piece.left, lines);
    if (gap > (right_first || spanned ? 2 : 1) * height) return false;
    if (!OneRowAt(left_piece, right_piece, (left_piece.right + right_piece.left) / 2.0))
        return false;
    for (const Line& across : other)
        if (2 * across.left < 2 * left_piece.right - height &&
            2 * across.right > 2 * right_piece.left + height && SameText(across, left_piece) &&
            SameText(across, right_piece))
            return true;
    return false;
}

// Whether the text bands of two lines, their baselines drawn on to `x`, mostly overlap there.
bool OneRowAt(const Line& a, const Line& b, double x) {
    const double a_bottom = BaselineAt(a, x), b_bottom = BaselineAt(b, x);
    const double a_top = a_bottom - TextHeight(a), b_top = b_bottom - TextHeight(b);
    const double overlap = std::min(a_bottom, b_bottom) - std::max(a_top, b_top);
    return overlap > kSameTextOverlap * std::min(a_bottom - a_top, b_bottom - b_top);
}

// Compared where both lie: on a page turned on the glass, the two readings' lines of one text
// may run at different slants, and over different lengths.
bool SameText(const Line& a, const Line& b) {
    const int left = std::max(a.left, b.left), right = std::min(a.right, b.right);
    if (right <= left) return false;
    return OneRowAt(a, b, (left + right) / 2.0);
}

// Pieces of a row, sorted by their left ends, as one line.
Line JoinedRow(const std::vector<const Line*>& pieces) {
    const Line& first = *pieces.front();
    const Line& last = *pieces.back();
    Line row = first;
    row.words.clear();
    row.places.clear();
    row.score = ReadingScore();
    const Line* widest = &first;
    for (const Line* piece : pieces) {
        row.top = std::min(row.top, piece->top);
        row.right = std::max(row.right, piece->right);
        row.bottom = std::max(row.bottom, piece->bottom);
        row.words.insert(row.words.end(), piece->words.begin(), piece->words.end());
        row.places.insert(row.places.end(), piece->places.begin(), piece->places.end());
        row.score += piece->score;
        if (piece->right - piece->left > widest->right - widest->left) widest = piece;
    }
    row.x_size = widest->x_size;
    row.x_descenders = widest->x_descenders;
    row.x_ascenders = widest->x_ascenders;
    row.text_height = 0;
    row.has_baseline = first.has_baseline && last.has_baseline;
    if (row.has_baseline) {
        const double from = BaselineAt(first, first.left), to = BaselineAt(last, last.right);
        row.baseline_slope = last.right > first.left ? (to - from) / (last.right - first.left) : 0;
        row.baseline_left = from;
    }
    return row;
}

void JoinRowPieces(Page* page) {
    const std::vector<Line>& lines = page->lines;
    const size_t n = lines.size();
    Groups rows(n);
    bool joined_any = false;
    for (size_t a = 0; a < n; ++a) {
        for (size_t b = 0; b < n; ++b) {
            const Line &left = lines[a], &right = lines[b];
            const int gap = right.left - left.right;
            const int height = std::min(left.bottom - left.top, right.bottom - right.top);
            if (a == b || gap < 0 || gap > 2 * height || rows.Of(a) == rows.Of(b) ||
                !OneRowAt(left, right, (left.right + right.left) / 2.0) ||
                !RunsAcross(left, right, lines))
                continue;
            rows.Join(a, b);
            joined_any = true;
        }
    }
    if (!joined_any) return;
    std::vector<std::vector<const Line*>> pieces(n);
    for (size_t i = 0; i < n; ++i) pieces[rows.Of(i)].push_back(&lines[i]);
    // Pieces that overlap are no row read in pieces: such a group stays as it was read.
    for (std::vector<const Line*>& row : pieces) {
        std::sort(row.begin(), row.end(),
                  [](const Line* a, const Line* b) { return a->left < b->left; });
        for (size_t k = 1; k < row.size(); ++k) {
            if (row[k]->left < row[k - 1]->right) {
                row.clear();
                break;
            }
        }
    }
    std::vector<size_t> first_piece(n, n);
    for (size_t i = n; i-- > 0;) first_piece[rows.Of(i)] = i;
    std::vector<Line> joined;
    for (size_t i = 0; i < n; ++i) {
        const std::vector<const Line*>& row = pieces[rows.Of(i)];
        if (row.size() < 2)
            joined.push_back(lines[i]);
        else if (first_piece[rows.Of(i)] == i)
            joined.push_back(JoinedRow(row));
    }
    page->lines = std::move(joined);
}

}  // namespace ocroscript
