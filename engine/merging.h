// Two readings of one page made one, line by line.
#pragma once

#include "page.h"
#include "word_counts.h"

namespace ocroscript {

// Takes into `page`, a reading of the image, the lines of `other`, a second reading of the same
// image, where they read better. Lines of the two whose text lies in the same place (their
// boxes meet across and their bands of text above the baseline mostly overlap) make a group,
// however each reading split them, and a group keeps `page`'s reading unless the other's has
// both more known words and more letters in them. A line that only `other` read is taken when
// the word list knows at least a fifth of its letters. Pieces of one row that `page` laid out
// side by side become one line where `other` read a line across the gap between them and it is
// narrow. In the lines a group keeps, a word the word list does not know takes the known word
// `other` read in its place, a known word takes one that `counts` has as far more common, and
// known words `other` read past a line's ends, where `page` has no line, are added
// (MendWords). The page keeps its order of lines, a group taken from `other` or a row joined
// standing where its first line stood, and its score is that of the lines it keeps.
// Boxes are the recognizer's, in the same pixels. Returns how many lines and words were taken.
int MergeReadings(const Page& other, const WordCounts& counts, Page* page);

}  // namespace ocroscript
