// Where a page is cut across into bands, to be read apart.
#pragma once

#include <vector>

struct Pix;

namespace ocroscript {

// Where a page is cut across into bands, to be read apart: the row where two bands meet, in
// the white between two lines, and the white a line or two above and below it, to which each
// band's layout reaches into the other so that its lines at the cut are found as on the page
// whole.
struct Cut {
    int row = 0;
    int above = 0;
    int below = 0;
};

// The cuts of the page into up to `bands` bands of about equal ink, top to bottom, and with
// them the rows from its first inked row to past its last (`ink_top`, `ink_bottom`). None for
// a page with columns anywhere, whose bands' text would not come in the page's order, for a
// page of only a few lines, or a blank one.
std::vector<Cut> FindCuts(Pix* pix, int bands, int* ink_top, int* ink_bottom);

}  // namespace ocroscript
