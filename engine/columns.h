// Columns of text kept apart: a row read across a gutter is cut there, and each column read
// in turn.
#pragma once

#include "page.h"

namespace ocroscript {

// Finds the gutters of the page's columns: a white gap at which, on at least five rows, text
// of at least two words on each side starts again at one edge. Within each stretch of rows
// that a gutter runs down, every line is cut at it and the lines are read column by column,
// left to right, each column in the reading's order, where its first line stood; a line whose
// word lies across the gutter (a heading over both columns) ends the stretch. Tesseract joins
// the rows of two columns whose gutter is narrow, and a reader who copies the text gets them
// run together. Lines without their words' places are read as they stand.
void ReadColumnsApart(Page* page);

}  // namespace ocroscript
