// The page's fonts: Times or its metric twins, as the stylesheet names them, their vertical
// metrics and their advance widths.
#pragma once

#include "page.h"

namespace ocroscript {

// In em: the height of an ascender, and how far below the middle of a line box the baseline
// sits (half of ascent less descent). The page script shares them (tools/embed-script.cmake
// reads these definitions).
inline constexpr double kAscender = 0.7;
inline constexpr double kMiddle = 0.3375;
// The strip of grey between the pages of a document, in the window's pixels, for the
// stylesheet and the page script alike.
inline constexpr double kPageGap = 8;

extern const char kFonts[];

// The width of the line's text, in em of the page's fonts.
double TextWidth(const Line& line);

}  // namespace ocroscript
