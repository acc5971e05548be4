// Page geometry: where a line's baseline runs, and every line's box fitted to its text.
#pragma once

#include <vector>

#include "page.h"

namespace ocroscript {

// The baseline's height at column `x`, and in the middle of the box (the box's bottom without
// one).
double BaselineAt(const Line& line, double x);
double BaselineMiddle(const Line& line);

// The height of the line's text above the baseline: as FitLines judged it, else from the row
// attributes, else from the box.
double TextHeight(const Line& line);

// Lines as the recognizer gave them, made fit to use: lines without words dropped, boxes
// clamped to the page, baselines far outside their box dropped.
void TidyLines(Page* page);

// Boxes, baselines and row attributes of lines read on an image enlarged `scale` times, in
// the pixels of the original `width` x `height` image.
void ScaleLinesBack(double scale, int width, int height, std::vector<Line>* lines);

// Boxes and baselines of lines read on TurnedGray's image of a `width` x `height` image,
// turned by `degrees` and `turned_width` x `turned_height` in size, in the image's pixels.
void RotateLinesBack(double degrees, int turned_width, int turned_height, int width, int height,
                     std::vector<Line>* lines);

// Gives every line its text height and its box on the page: the box is cut to the band
// around the baseline that text of that height takes, and where two boxes overlap, the
// overlap is shared out, so no line's box covers another's. Stray ink that Tesseract counts
// into a line on a poor scan would otherwise make its box several lines tall.
void FitLines(Page* page);

}  // namespace ocroscript
