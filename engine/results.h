// The lines of a page as Tesseract read them, with their words, boxes and baselines, and
// what the word list accepts of them.
#pragma once

#include "page.h"
#include "reading.h"
#include "word_counts.h"

namespace tesseract {
class TessBaseAPI;
}

namespace ocroscript {

// The lines, their words, boxes, baselines and row attributes as Tesseract gives them, and
// how much of it the word list accepts; a word the list does not know is replaced, as the
// accents say, by itself without French or acute accents where the language's `counts` have
// it (PlainFrenchVowels, PlainAcuteVowels). Only lines whose middle lies in rows `keep_top` to
// `keep_bottom` are kept.
void CollectLines(tesseract::TessBaseAPI& api, const Accents& accents, const WordCounts& counts,
                  int keep_top, int keep_bottom, Page* page);

}  // namespace ocroscript
