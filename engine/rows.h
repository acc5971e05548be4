// Lines read as rows: whether two lines are one row or one text, pieces of a row made one
// line, and groups of lines.
#pragma once

#include <cstddef>
#include <numeric>
#include <vector>

#include "page.h"

namespace ocroscript {

// Whether the text bands of two lines, their baselines drawn on to `x`, mostly overlap there.
bool OneRowAt(const Line& a, const Line& b, double x);

// Compared where both lie: on a page turned on the glass, the two readings' lines of one text
// may run at different slants, and over different lengths.
bool SameText(const Line& a, const Line& b);

// Pieces of a row, sorted by their left ends, as one line.
Line JoinedRow(const std::vector<const Line*>& pieces);

// Whether `right_piece`, a line right of `left_piece`, continues its row: the other reading read
// one line across the gap between them, reaching half a line into each, and the gap is no wider
// than a line is high, or twice that where the first reading put the right piece first, as it
// never puts a column before the one left of it, or where a line of the first reading (`lines`)
// just above or below runs across it. A reading may read a narrow gutter across, so the gap
// alone keeps columns apart.
bool ContinuesRow(const Line& left_piece, const Line& right_piece, bool right_first,
                  const std::vector<Line>& lines, const std::vector<Line>& other);

// Groups of lines, joined as they are found to belong together.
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

// Joins into one line, where its first piece stood in the page's order, pieces of one row that
// a reading laid out apart, across a gap no wider than two lines are high, where text runs on
// across it: the page's nearest lines above and below run across the gap, or those on one side
// do and on the other no line lies over or under the right piece. Tesseract takes a gap
// between words that happen to line up on a few rows for a gutter, and reads what lies right
// of it before or after the rest of its row. Pieces that overlap stay apart.
void JoinRowPieces(Page* page);

}  // namespace ocroscript
