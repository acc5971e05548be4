// The reading policy: what the engine does to a page and when, as DefaultPolicy says.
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

// Merging, bands and the coarse deskew limit all part pages at this resolution: below it,
// Tesseract's layout of a band sometimes differs from the page's.
constexpr int kCoarseBelowDpi = 150;

}  // namespace

ReadingPolicy DefaultPolicy() {
    ReadingPolicy policy;
    // Sauvola's local thresholds instead of one Otsu threshold for the page: shadows, skewed
    // and noisy copies lose far fewer lines, clean pages read the same.
    // docs/measurements/reading-policy.md#thresholds, #characters
    policy.thresholding = Thresholding::kSauvola;
    policy.characters = kBasqueCharacters;
    // Paper that darkens toward an edge, and pale ink on it, lose whole lines to Sauvola's
    // thresholds; an even page is read as it is. docs/measurements/reading-policy.md
    // #background-normalisation
    policy.background = BackgroundNormalisation{10, 150};
    // Close-set lines turned on the glass run into each other; on a coarse scan the turn's
    // resampling blurs the strokes, so only a further turn pays. docs/measurements/
    // reading-policy.md#deskew
    policy.deskewing = Deskewing{{{kCoarseBelowDpi, 0.2}, {100, 1.25}, {0, 1.5}}};
    // Small and blurred print reads better sharpened, a hard-compressed JPEG worse.
    // docs/measurements/reading-policy.md#sharpening
    policy.sharpening = Sharpening{2, 0.4, 25};
    // Halves of a page cut between its lines read as the page whole, at once.
    // docs/measurements/reading-policy.md#bands
    policy.banding = Banding{2, kCoarseBelowDpi};
    // Specks over vowels read as accents. docs/measurements/reading-policy.md#accents
    policy.accents = Accents{true, 5};
    // Tesseract's own reading beside every page, kept where the recognizer is as sure of it:
    // no stage above may leave a user with less than the program reads. Unsure of a page the
    // word list knows under half of, or of pale ink; sure of Basque text it knows nearly all
    // of; a coarse page merged line by line. docs/measurements/reading-policy.md
    // #plain-reading, #merging
    policy.second = SecondReading{true, 0.5, 128, 0.9, kCoarseBelowDpi};
    // Small text stays at its size: enlarged, compressed copies and blurred print read worse,
    // and sharp print lost words on unseen pages. docs/measurements/reading-policy.md#enlarging
    return policy;
}

ReadingPolicy PlainPolicy(const ReadingPolicy& first) {
    ReadingPolicy plain;
    plain.thresholding = Thresholding::kOtsu;
    plain.characters = first.characters;
    plain.accents = first.accents;
    plain.banding = first.banding;
    return plain;
}

bool Unsure(const ReadingPolicy& policy, const ReadingScore& score, const PageLevels& levels) {
    if (!policy.second) return false;
    const SecondReading& second = *policy.second;
    return (second.unsure_below_known_share &&
            score.KnownShare() < *second.unsure_below_known_share) ||
           (second.unsure_below_contrast &&
            levels.paper - levels.ink < *second.unsure_below_contrast);
}

namespace {

// A page the word list knows nearly all of, read surely: its first reading is kept whatever
// the plain one reads.
bool KeepsFirst(const ReadingPolicy& policy, const ReadingScore& first, bool unsure) {
    return !unsure && policy.second && policy.second->keep_first_above_known_share &&
           first.KnownShare() > *policy.second->keep_first_above_known_share;
}

}  // namespace

bool ReadsAgain(const ReadingPolicy& policy, const ReadingScore& score, const PageLevels& levels) {
    if (!policy.second) return false;
    const bool unsure = Unsure(policy, score, levels);
    return !KeepsFirst(policy, score, unsure) && (policy.second->every_page || unsure);
}

namespace {

// How sure the recognizer is of a reading: the letters of its words, each as sure as it was
// of the word, less the rest. Noise read as words adds letters it is unsure of.
double Assurance(const ReadingScore& score) { return 2 * score.sure_letters - score.letters; }

}  // namespace

bool KeepsPlain(const ReadingPolicy& policy, const ReadingScore& first, const PageLevels& levels,
                const ReadingScore& plain) {
    const bool unsure = Unsure(policy, first, levels);
    if (KeepsFirst(policy, first, unsure)) return false;
    return Assurance(plain) >= Assurance(first) ||
           (unsure && plain.known_letters > first.known_letters);
}

bool MayEnlarge(const ReadingPolicy& policy, int dpi, int jpeg_quality) {
    if (!policy.enlarging) return false;
    const Enlarging& enlarging = *policy.enlarging;
    return enlarging.target_x_height > 0 && (jpeg_quality == 0 || enlarging.jpeg) &&
           (!enlarging.below_dpi || dpi <= 0 || dpi < *enlarging.below_dpi);
}

double ScaleFor(const ReadingPolicy& policy, double x_height) {
    if (!policy.enlarging) return 1;
    const Enlarging& enlarging = *policy.enlarging;
    if (!(x_height > 0) || !(enlarging.target_x_height > 0) || x_height >= enlarging.small_x_height)
        return 1;
    return std::clamp(enlarging.target_x_height / x_height, 1.0,
                      std::max(1.0, enlarging.max_scale));
}

bool NormalisesBackground(const ReadingPolicy& policy, const PageLevels& levels) {
    return policy.background && levels.paper_spread > policy.background->above_spread;
}

bool Deskews(const ReadingPolicy& policy, int dpi, double degrees) {
    if (!policy.deskewing || policy.deskewing->limits.empty()) return false;
    const std::vector<DeskewLimit>& limits = policy.deskewing->limits;
    double limit = limits.front().above_degrees;
    if (dpi > 0)
        for (const DeskewLimit& row : limits)
            if (dpi >= row.from_dpi) {
                limit = row.above_degrees;
                break;
            }
    return std::abs(degrees) > limit;
}

bool MergesPlain(const ReadingPolicy& policy, int dpi) {
    return policy.second && policy.second->merge_below_dpi && dpi > 0 &&
           dpi < *policy.second->merge_below_dpi;
}

bool CutsIntoBands(const ReadingPolicy& policy, int dpi) {
    return policy.banding && policy.banding->most > 1 && dpi > 0 && dpi >= policy.banding->min_dpi;
}

bool Sharpens(const ReadingPolicy& policy, int jpeg_quality) {
    if (!policy.sharpening) return false;
    const Sharpening& sharpening = *policy.sharpening;
    return sharpening.half_width > 0 && sharpening.fraction > 0 &&
           (jpeg_quality == 0 || !sharpening.min_jpeg_quality ||
            jpeg_quality >= *sharpening.min_jpeg_quality);
}

}  // namespace ocroscript
