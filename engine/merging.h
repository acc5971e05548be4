// Two readings of one page made one, line by line.
#pragma once

#include "page.h"

namespace ocroscript {

// Takes into `page`, a reading of the image, the lines of `other`, a second reading of the same
// image, where they read better. Lines of the two whose text lies in the same place (their
// boxes meet across and their bands of text above the baseline mostly overlap) make a group,
// however each reading split them, and a group keeps `page`'s reading unless the other's has
// both more known words and more letters in them. A line that only `other` read is taken when the
// word list knows at least half its letters. The page keeps its order of lines, a group taken from
// `other` standing where its first line stood, and its score is that of the lines it keeps.
// Boxes are the recognizer's, in the same pixels. Returns how many lines were taken.
int MergeReadings(const Page& other, Page* page);

}  // namespace ocroscript
