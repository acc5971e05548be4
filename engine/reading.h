// How a page is read: the choices the engine makes for every page, and what they decide.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "page.h"

namespace ocroscript {

enum class Interpolation { kLinear, kLanczos };

// The defaults (DefaultReading) are chosen by measurement on the tuning half of the quality
// pages; bench/reading.py varies them.
struct Reading {
    // Text whose x-height is below `small_x_height` pixels is enlarged to `target_x_height`,
    // at most `max_scale` times; 0 leaves every image as it is. Only a page scanned below
    // `enlarge_below_dpi` (or at a resolution it does not give; 0: any page) is measured for
    // it, and a JPEG only with `enlarge_jpeg`: enlarged, its blocks' noise read as letters.
    double small_x_height = 0;
    double target_x_height = 0;
    double max_scale = 1;
    int enlarge_below_dpi = 0;
    bool enlarge_jpeg = true;
    // ... and only where its ink's edges are at least this steep (EdgeSteepness): blurred
    // print read worse enlarged.
    double enlarge_min_steepness = 0;
    Interpolation interpolation = Interpolation::kLinear;
    // The pixels the recognizer reads are sharpened by an unsharp mask of this half width
    // and fraction (0: left as they are); the layout is found on the page as it is.
    int sharpen_half_width = 0;
    double sharpen_fraction = 0;
    // ... except on a JPEG compressed below this quality, whose block edges it would raise.
    int sharpen_min_quality = 0;
    // A page whose paper varies by more than `flatten_above_spread` levels is read with its
    // paper made even and, if its ink is then within `stretch_below_contrast` levels of its
    // paper, with its ink stretched to that contrast (EvenedGray); 256 and 0 turn them off.
    int flatten_above_spread = 256;
    int stretch_below_contrast = 0;
    // ... on even paper too (measured, not chosen: small blurred print reads worse).
    bool stretch_even_paper = false;
    // A page whose text lines are turned by more than this many degrees is turned straight
    // first (FindSkew), if it was scanned at `deskew_min_dpi` or more (or at a resolution it
    // does not give); 90 leaves every page as it is. A page scanned below
    // `deskew_coarse_below_dpi` is turned only beyond `deskew_coarse_above_degrees`, and one
    // below `deskew_coarsest_below_dpi` only beyond `deskew_coarsest_above_degrees`.
    double deskew_above_degrees = 90;
    int deskew_min_dpi = 0;
    int deskew_coarse_below_dpi = 0;
    double deskew_coarse_above_degrees = 90;
    int deskew_coarsest_below_dpi = 0;
    double deskew_coarsest_above_degrees = 90;
    // A word the word list does not know is replaced by the likeliest spelling of the LSTM's
    // runners-up for one or two of its characters that the list knows (measured, not chosen:
    // it lost more right words on unseen pages than it gained).
    bool alternatives = false;
    // A word the word list does not know, which it knows with the accents of French vowels
    // (à â è ê ë î ï ô û ù, which Basque and Spanish never write) taken off and which occurs in
    // the language's text (the model's word counts), is read so: the LSTM reads a speck over a
    // vowel as one of them.
    bool plain_french_vowels = false;
    // ... and likewise with an acute accent taken off, where the language's text uses the word
    // at least `plain_acute_min_count` times (0: never): the LSTM reads specks so too, and the
    // Spanish names that carry one ("José") are rare in it written plain.
    int plain_acute_min_count = 0;
    // Every page is read again as Tesseract reads it alone (PlainReading), beside the first
    // reading where there is a second model, and that reading is kept unless the first is
    // better (KeepsPlain).
    bool plain_beside = false;
    // The first reading is unsure of a page of which the word list accepts less than this
    // share of the letters (0: none), or whose ink lies within this many levels of its paper
    // (PageLevels, measured only by a reading that may even the page; 0: none): without
    // `plain_beside`, only such a page is read again.
    double read_again_below = 0;
    int read_again_below_contrast = 0;
    // The first reading of a page is kept whatever the plain one, where the word list knows
    // more than this share of its letters and it is not unsure of the page: the text the
    // engine was made for, which the recognizer may be as sure of read worse (above 1: none).
    double keep_first_above = 2;
    // A page scanned below `merge_below_dpi` is read again as Tesseract reads it alone, and the
    // two readings are merged line by line (MergeReadings); 0 reads no page so, and neither is
    // a page that does not give its resolution, which may be of any.
    int merge_below_dpi = 0;
    // A page read at its size and scanned at `parts_min_dpi` or more is read in up to this
    // many bands, cut across where white runs between its lines (FindCuts), so that they can
    // be read at once on as many threads; 1 reads every page whole.
    int parts = 1;
    int parts_min_dpi = 0;
    // Pieces of one row that text above and below runs across are one line (JoinRowPieces),
    // and rows read across a column's gutter are cut there (ReadColumnsApart); measured
    // without them by bench/reading.cpp.
    bool join_row_pieces = true;
    bool columns_apart = true;
    // Tesseract parameters, set after the model is loaded.
    std::vector<std::pair<std::string, std::string>> variables;
};

Reading DefaultReading();

// The page as Tesseract reads it alone: Otsu's threshold on the scan as it is, in the
// characters of Basque text.
Reading PlainReading();

// Whether the first reading is unsure of a page: of that score, of those levels.
bool Unsure(const Reading& reading, const ReadingScore& score, const PageLevels& levels);

// Whether a reading of that score, of a page of those levels, is read again plainly: unless
// KeepsPlain would keep it whatever the plain reading reads.
bool ReadsAgain(const Reading& reading, const ReadingScore& score, const PageLevels& levels);

// Whether the plain reading is kept over the first, of that score, of a page of those levels:
// unless the word list knows nearly all of the first, the recognizer is as sure of it,
// counting the letters of the words it is sure of against those it is not, or the first is
// unsure of the page and the word list accepts more of the plain reading's letters.
bool KeepsPlain(const Reading& reading, const ReadingScore& first, const PageLevels& levels,
                const ReadingScore& plain);

// Whether the x-height of a page of that resolution (0: not given) and JPEG quality (0: no
// JPEG) is judged, to enlarge its text if small.
bool MayEnlarge(const Reading& reading, int dpi, int jpeg_quality);

// The factor that brings text of the given x-height to the reading's target; 1 when the text
// is large enough or its size unknown.
double ScaleFor(const Reading& reading, double x_height);

// Whether a page of these levels is read with its paper made even.
bool Flattens(const Reading& reading, const PageLevels& levels);

// Whether a page of that resolution (0: not given) is turned straight if its lines are turned,
// and whether it is when they are turned by `degrees`.
bool MayDeskew(const Reading& reading, int dpi);
bool Deskews(const Reading& reading, int dpi, double degrees);

// Whether a page of that resolution (0: not given) is merged with its plain reading.
bool MergesPlain(const Reading& reading, int dpi);

// Whether a page of that resolution (0: not given) may be read in bands.
bool CutsIntoBands(const Reading& reading, int dpi);

// Whether a page of that JPEG quality (0: no JPEG) is read sharpened.
bool Sharpens(const Reading& reading, int jpeg_quality);

}  // namespace ocroscript
