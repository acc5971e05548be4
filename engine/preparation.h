// Preparing the page's pixels for the recognizer: its levels, its background normalised and
// contrast stretched, its skew, the size of its text, enlarged and sharpened gray images.
#pragma once

#include <vector>

#include "page.h"
#include "pix_ptr.h"
#include "reading.h"

namespace tesseract {
class TessBaseAPI;
}

namespace ocroscript {

// The 8 bit gray of a 1, 8 or 32 bit image, or null.
PixPtr GrayOf(Pix* pix);

// The gray image enlarged `scale` times (1, 8 or 32 bits in, 8 bits out), or null.
PixPtr EnlargeImage(Pix* pix, double scale, Interpolation interpolation);

// The gray image sharpened by an unsharp mask, at the image's resolution, or null.
PixPtr SharpenedGray(Pix* pix, int half_width, double fraction);

// The page's 8 bit gray to read, not to change: `pix` itself when it is one, else its
// conversion, kept in `*converted`; null on failure.
Pix* ReadOnlyGray(Pix* pix, PixPtr* converted);

// The page's levels (PageLevels), judged on its gray; false without memory for it.
bool MeasureLevels(Pix* pix, PageLevels* levels);

// The page's gray with its background normalised (uneven light and shadows go) and, if its
// ink is then within `stretch_below_contrast` levels of the paper, its contrast stretched to
// that (pale ink on grey paper reads as a clean page would); the paper is white. Null on
// failure.
PixPtr NormalisedBackground(Pix* pix, int stretch_below_contrast, bool* stretched);

// How sharp the edges of the page's ink are: of the steps between neighbouring pixels that cross
// halfway from ink to paper, the median, as a share of the ink's contrast. About 1 where print
// is sharp, falling as blur spreads an edge over more pixels; 0 for a page without ink.
double EdgeSteepness(Pix* pix);

// How far the page's text lines are turned, in degrees (the turn that straightens them,
// clockwise positive), judged on its gray; false when the lines show no turn with confidence.
bool FindSkew(Pix* pix, double* degrees);

// The ink of a gray page, 1 bit: what lies below halfway from the darkest pixels to the
// paper. Null for a page without ink.
PixPtr InkOf(Pix* gray);

// The gray image set in a white margin wide enough that no corner is lost and turned by
// `degrees` (clockwise positive) about its centre; null on failure. RotateLinesBack takes
// lines read on it back to the image.
PixPtr TurnedGray(Pix* pix, double degrees);

// The x-height of the text on the api's image, judged from the median height of the text
// lines that Tesseract's layout pass finds; 0 without any. Its own row x-heights are no use
// here: it raises every one to textord_min_xheight, right where small text starts. The pass
// is kept for recognition when the image stays as it is.
double LayoutXHeight(tesseract::TessBaseAPI& api);

}  // namespace ocroscript
