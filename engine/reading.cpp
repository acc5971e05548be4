#include "reading.h"

#include <algorithm>

namespace ocroscript {

Reading DefaultReading() {
    Reading reading;
    // Sauvola's local thresholds instead of one Otsu threshold for the page: shadows, skewed
    // and noisy copies lose far fewer lines, clean pages read the same.
    reading.variables = {{"thresholding_method", "2"}};
    // Small and blurred print reads better sharpened; a JPEG compressed as hard as a bad
    // copy reads worse, so it is left as it is.
    reading.sharpen_half_width = 2;
    reading.sharpen_fraction = 0.4;
    reading.sharpen_min_quality = 25;
    // Paper that darkens toward an edge (uneven light, a shadow) is made even, and pale ink
    // on it stretched to a clean page's contrast: Sauvola's thresholds lose whole lines of
    // both. An even page is read as it is.
    reading.flatten_above_spread = 10;
    reading.stretch_below_contrast = 150;
    // Enlarging small text read tiny clean text better but noisy copies at 75 to 100 dpi
    // worse, so it stays off (bench/reading.py measures it).
    return reading;
}

double ScaleFor(const Reading& reading, double x_height) {
    if (!(x_height > 0) || !(reading.target_x_height > 0) || x_height >= reading.small_x_height)
        return 1;
    return std::clamp(reading.target_x_height / x_height, 1.0, std::max(1.0, reading.max_scale));
}

bool Flattens(const Reading& reading, const PageLevels& levels) {
    return levels.paper_spread > reading.flatten_above_spread;
}

bool Sharpens(const Reading& reading, int jpeg_quality) {
    return reading.sharpen_half_width > 0 && reading.sharpen_fraction > 0 &&
           (jpeg_quality == 0 || jpeg_quality >= reading.sharpen_min_quality);
}

}  // namespace ocroscript
