// The reading policy: what the engine does to a page and when, as DefaultReading says.
#include "reading.h"

#include <algorithm>
#include <cmath>

namespace ocroscript {

namespace {

// The model knows the letters of many alphabets and reads damaged letters and noise as some
// of them ("þaina", "Ķarpetaren"): only the characters of Basque text, of the Spanish and
// French names in it, and the quotes and dashes books print, are read. The space is one:
// without it no word would be cut from the next. The backtick is none: the LSTM takes it for
// a printed ’ that it may not read.
const char kBasqueCharacters[] =
    " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_{|}~"
    "ñÑçÇüÜáéíóúÁÉÍÓÚàâèêëîïôûùœÀÂÈÊËÎÏÔÛÙŒ«»“”„‘’‚‹›–—…€";

}  // namespace

Reading DefaultReading() {
    Reading reading;
    // Sauvola's local thresholds instead of one Otsu threshold for the page: shadows, skewed
    // and noisy copies lose far fewer lines, clean pages read the same.
    reading.variables = {{"thresholding_method", "2"},
                         {"tessedit_char_whitelist", kBasqueCharacters}};
    // Small and blurred print reads better sharpened; a JPEG compressed as hard as a bad
    // copy reads worse, so it is left as it is.
    reading.sharpen_half_width = 2;
    reading.sharpen_fraction = 0.4;
    reading.sharpen_min_quality = 25;
    // Specks over vowels read as accents: French ones come off words the list knows plain,
    // acute ones off words Basque text uses commonly.
    reading.plain_french_vowels = true;
    reading.plain_acute_min_count = 5;
    // Paper that darkens toward an edge (uneven light, a shadow) is made even, and pale ink
    // on it stretched to a clean page's contrast: Sauvola's thresholds lose whole lines of
    // both. An even page is read as it is.
    reading.flatten_above_spread = 10;
    reading.stretch_below_contrast = 150;
    // Close-set lines turned on the glass run into each other and whole lines go missing;
    // turned straight, they are read. On a coarse scan the turn's resampling blurs the
    // strokes, which costs more words than it gives back unless the lines are turned further:
    // by over a degree and a quarter below 150 dpi, by over one and a half below 100.
    reading.deskew_above_degrees = 0.2;
    reading.deskew_coarse_below_dpi = 150;
    reading.deskew_coarse_above_degrees = 1.25;
    reading.deskew_coarsest_below_dpi = 100;
    reading.deskew_coarsest_above_degrees = 1.5;
    // Every page is read as Tesseract alone would too, and that reading is kept where the
    // recognizer is as sure of it as of the engine's: no choice above may leave a user with
    // less than the program would have read. Real scans differ from rendered pages in ways the
    // choices were not made on (a halftone, a border, paper read as words), and the word list
    // knows little of a page in another language.
    reading.plain_beside = true;
    // ... and where the engine's reading is unsure of the page and the word list knows more of
    // Tesseract's: the list knows under half its letters, or its ink is pale (Sauvola's
    // thresholds may break pale lines into pieces of words the list knows, and leave out the
    // rest).
    reading.read_again_below = 0.5;
    reading.read_again_below_contrast = 128;
    // Basque text the word list knows nearly all of reads better as the engine reads it,
    // however sure the recognizer is of each.
    reading.keep_first_above = 0.9;
    // Halves of a page cut between its lines read as the page did whole, in about half the
    // time on two threads. Below 150 dpi Tesseract's layout of a band sometimes differs from
    // the page's, and a few words with it; a page that does not give its resolution is laid
    // out as if it were of 70.
    reading.parts = 2;
    reading.parts_min_dpi = 150;
    // Below that, where the page is read whole, each line of the two readings is kept from the
    // one the word list knows more of: it gives back most of the words that only Tesseract read.
    // Above it, as many lines were lost as won, at twice the time.
    reading.merge_below_dpi = 150;
    // Small text stays at its size (no target). Enlarged, compressed copies and blurred print
    // read worse; sharp print on coarse lossless scans read better on the pages it was chosen
    // on, but lost words on others, lines coming out in pieces out of order. A target
    // (bench/reading.cpp) enlarges only such print.
    reading.enlarge_below_dpi = 150;
    reading.enlarge_jpeg = false;
    reading.enlarge_min_steepness = 0.35;
    return reading;
}

Reading PlainReading() {
    Reading reading;
    reading.variables = {{"thresholding_method", "0"},
                         {"tessedit_char_whitelist", kBasqueCharacters}};
    reading.plain_french_vowels = true;
    reading.plain_acute_min_count = 5;
    return reading;
}

bool Unsure(const Reading& reading, const ReadingScore& score, const PageLevels& levels) {
    return score.KnownShare() < reading.read_again_below ||
           levels.paper - levels.ink < reading.read_again_below_contrast;
}

namespace {

// A page the word list knows nearly all of, read surely: its first reading is kept whatever
// the plain one reads.
bool KeepsFirst(const Reading& reading, const ReadingScore& first, bool unsure) {
    return !unsure && first.KnownShare() > reading.keep_first_above;
}

}  // namespace

bool ReadsAgain(const Reading& reading, const ReadingScore& score, const PageLevels& levels) {
    const bool unsure = Unsure(reading, score, levels);
    return !KeepsFirst(reading, score, unsure) && (reading.plain_beside || unsure);
}

namespace {

// How sure the recognizer is of a reading: the letters of its words, each as sure as it was
// of the word, less the rest. Noise read as words adds letters it is unsure of.
double Assurance(const ReadingScore& score) { return 2 * score.sure_letters - score.letters; }

}  // namespace

bool KeepsPlain(const Reading& reading, const ReadingScore& first, const PageLevels& levels,
                const ReadingScore& plain) {
    const bool unsure = Unsure(reading, first, levels);
    if (KeepsFirst(reading, first, unsure)) return false;
    return Assurance(plain) >= Assurance(first) ||
           (unsure && plain.known_letters > first.known_letters);
}

bool MayEnlarge(const Reading& reading, int dpi, int jpeg_quality) {
    return reading.target_x_height > 0 && (jpeg_quality == 0 || reading.enlarge_jpeg) &&
           (reading.enlarge_below_dpi <= 0 || dpi <= 0 || dpi < reading.enlarge_below_dpi);
}

double ScaleFor(const Reading& reading, double x_height) {
    if (!(x_height > 0) || !(reading.target_x_height > 0) || x_height >= reading.small_x_height)
        return 1;
    return std::clamp(reading.target_x_height / x_height, 1.0, std::max(1.0, reading.max_scale));
}

bool Flattens(const Reading& reading, const PageLevels& levels) {
    return levels.paper_spread > reading.flatten_above_spread;
}

bool MayDeskew(const Reading& reading, int dpi) {
    return reading.deskew_above_degrees < 90 && (dpi <= 0 || dpi >= reading.deskew_min_dpi);
}

bool Deskews(const Reading& reading, int dpi, double degrees) {
    double limit = reading.deskew_above_degrees;
    if (dpi > 0 && dpi < reading.deskew_coarsest_below_dpi)
        limit = reading.deskew_coarsest_above_degrees;
    else if (dpi > 0 && dpi < reading.deskew_coarse_below_dpi)
        limit = reading.deskew_coarse_above_degrees;
    return MayDeskew(reading, dpi) && std::abs(degrees) > limit;
}

bool MergesPlain(const Reading& reading, int dpi) {
    return reading.merge_below_dpi > 0 && dpi > 0 && dpi < reading.merge_below_dpi;
}

bool CutsIntoBands(const Reading& reading, int dpi) {
    return reading.parts > 1 && dpi > 0 && dpi >= reading.parts_min_dpi;
}

bool Sharpens(const Reading& reading, int jpeg_quality) {
    return reading.sharpen_half_width > 0 && reading.sharpen_fraction > 0 &&
           (jpeg_quality == 0 || jpeg_quality >= reading.sharpen_min_quality);
}

}  // namespace ocroscript
