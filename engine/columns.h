// Columns of text kept apart: a row read across a gutter is cut there, and each column read
// in turn.
#pragma once

#include "page.h"

namespace ocroscript {

// Finds the gutters of the page's columns: white running down at least five rows that have
// text of three words or more on each side. Within each stretch of rows that a gutter runs
// down, a line read across it is cut where the column's text starts again, and a stretch the
// reading read across a gutter, or going back to a column on the left, is read column by
// column, left to right, each column in the reading's order, where its first line stood; a
// line that lies across a gutter (a heading over both columns) ends the stretch. Tesseract
// joins the rows of two columns whose gutter is narrow, and a reader who copies the text gets
// them run together. Lines without their words' places are read as they stand.
void ReadColumnsApart(Page* page);

}  // namespace ocroscript
