// Two readings of one page made one, line by line.
#pragma once

#include "page.h"
#include "word_counts.h"

namespace ocroscript {

// Takes into `page`, a reading of the image, the lines of `other`, a second reading of it in
// the same pixels, where they read better, and returns how many lines and words it took:
// - lines of the two whose text lies in the same place make a group, however each split them,
//   which keeps `page`'s reading unless `other`'s has more known words and more letters;
// - a line only `other` read is taken where the word list knows a fifth of its letters;
// - pieces of one row side by side in `page` are one line where `other` read across the gap;
// - in the lines kept, words are mended from `other`'s (MendWords).
// The page keeps its order of lines, and the score of the lines it keeps.
int MergeReadings(const Page& other, const WordCounts& counts, Page* page);

}  // namespace ocroscript
