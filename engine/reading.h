// How a page is read: the stages the engine takes a page through, and when each applies.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "page.h"

namespace ocroscript {

enum class Interpolation { kLinear, kLanczos };

// Tesseract's thresholding_method: one threshold for the page (Otsu's, or Leptonica's tiled
// Otsu), or Sauvola's local ones.
enum class Thresholding { kOtsu = 0, kLeptonicaOtsu = 1, kSauvola = 2 };

// Paper whose level varies by more than `above_spread` has its background normalised (made
// even, and white); ink then within `stretch_below_contrast` levels of the paper has its
// contrast stretched to that.
struct BackgroundNormalisation {
    int above_spread = 0;
    std::optional<int> stretch_below_contrast;
};

// A page scanned at `from_dpi` or more is turned straight when its lines are turned by more
// than `above_degrees`.
struct DeskewLimit {
    int from_dpi;
    double above_degrees;
};

// The limits from the finest resolution down, the last from 0 dpi; a page that does not
// give its resolution takes the first.
struct Deskewing {
    std::vector<DeskewLimit> limits;
};

// Text whose x-height is below `small_x_height` pixels is enlarged to `target_x_height`, at
// most `max_scale` times, on a page scanned below `below_dpi` (none: any) or not giving its
// resolution, a JPEG only with `jpeg`, and only where its ink's edges are at least
// `min_steepness` steep (EdgeSteepness).
struct Enlarging {
    double small_x_height = 0;
    double target_x_height = 0;
    double max_scale = 1;
    std::optional<int> below_dpi;
    bool jpeg = true;
    double min_steepness = 0;
    Interpolation interpolation = Interpolation::kLinear;
};

// An unsharp mask of this half width and fraction over what the recognizer reads, except on
// a JPEG compressed below `min_jpeg_quality` (none: on every JPEG).
struct Sharpening {
    int half_width = 0;
    double fraction = 0;
    std::optional<int> min_jpeg_quality;
};

// A page scanned at `min_dpi` or more is read in up to `most` bands, cut across where white
// runs between its lines (FindCuts), read at once.
struct Banding {
    int most = 1;
    int min_dpi = 0;
};

// Words the word list does not know, read without the accents the LSTM makes of specks: the
// French vowels' where the list knows the word plain, and an acute one where the language's
// text uses the plain word at least `plain_acute_min_count` times.
struct Accents {
    bool plain_french_vowels = false;
    std::optional<int> plain_acute_min_count;
};

// The page read again as Tesseract reads it alone (PlainPolicy), and the two made one.
struct SecondReading {
    // Every page, or only those the first reading is unsure of (Unsure).
    bool every_page = false;
    // Unsure of a page of which the word list accepts less than this share of the letters.
    std::optional<double> unsure_below_known_share;
    // Unsure of a page whose ink lies within this many levels of its paper (measured only
    // where the background may be normalised).
    std::optional<int> unsure_below_contrast;
    // The first reading is kept, whatever the plain one, where the word list knows more than
    // this share of its letters and it is not unsure of the page.
    std::optional<double> keep_first_above_known_share;
    // A page scanned below this is merged with the plain reading line by line (MergeReadings)
    // instead; a page that does not give its resolution is not.
    std::optional<int> merge_below_dpi;
};

// After reading: pieces of one row that text above and below runs across are one line
// (JoinRowPieces); rows read across a column's gutter are cut there (ReadColumnsApart).
struct Layout {
    bool join_row_pieces = true;
    bool columns_apart = true;
};

// The stages of a reading; an empty one is not taken.
struct ReadingPolicy {
    Thresholding thresholding = Thresholding::kOtsu;
    // tessedit_char_whitelist; empty: the model's every character.
    std::string characters;
    std::optional<BackgroundNormalisation> background;
    std::optional<Deskewing> deskewing;
    std::optional<Enlarging> enlarging;
    std::optional<Sharpening> sharpening;
    std::optional<Banding> banding;
    Accents accents;
    std::optional<SecondReading> second;
    Layout layout;
    // Other Tesseract parameters, set after the model is loaded and the above.
    std::vector<std::pair<std::string, std::string>> variables;
};

// The engine's policy, chosen by measurement (docs/measurements/reading-policy.md).
ReadingPolicy DefaultPolicy();

// The page as Tesseract reads it alone, Otsu's threshold on the scan as it is, sharing the
// first reading's characters, accents and bands.
ReadingPolicy PlainPolicy(const ReadingPolicy& first);

// Whether the first reading is unsure of a page: of that score, of those levels.
bool Unsure(const ReadingPolicy& policy, const ReadingScore& score, const PageLevels& levels);

// Whether a reading of that score, of a page of those levels, is read again plainly: unless
// KeepsPlain would keep it whatever the plain reading reads.
bool ReadsAgain(const ReadingPolicy& policy, const ReadingScore& score, const PageLevels& levels);

// Whether the plain reading is kept over the first, of that score, of a page of those levels:
// unless the word list knows nearly all of the first, the recognizer is as sure of it,
// counting the letters of the words it is sure of against those it is not, or the first is
// unsure of the page and the word list accepts more of the plain reading's letters.
bool KeepsPlain(const ReadingPolicy& policy, const ReadingScore& first, const PageLevels& levels,
                const ReadingScore& plain);

// Whether the x-height of a page of that resolution (0: not given) and JPEG quality (0: no
// JPEG) is judged, to enlarge its text if small.
bool MayEnlarge(const ReadingPolicy& policy, int dpi, int jpeg_quality);

// The factor that brings text of the given x-height to the target; 1 when the text is large
// enough, its size unknown or the policy enlarges nothing.
double ScaleFor(const ReadingPolicy& policy, double x_height);

// Whether a page of these levels has its background normalised.
bool NormalisesBackground(const ReadingPolicy& policy, const PageLevels& levels);

// Whether a page of that resolution (0: not given) is turned straight when its lines are
// turned by `degrees`.
bool Deskews(const ReadingPolicy& policy, int dpi, double degrees);

// Whether a page of that resolution (0: not given) is merged with its plain reading.
bool MergesPlain(const ReadingPolicy& policy, int dpi);

// Whether a page of that resolution (0: not given) may be read in bands.
bool CutsIntoBands(const ReadingPolicy& policy, int dpi);

// Whether a page of that JPEG quality (0: no JPEG) is read sharpened.
bool Sharpens(const ReadingPolicy& policy, int jpeg_quality);

}  // namespace ocroscript
