#include "recognition.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <clocale>
#include <memory>
#include <utility>
#include <vector>

#include "geometry.h"
#include "messages.h"
#include "models.h"
#include "page_image.h"
#include "pix_ptr.h"
#include "preparation.h"
#include "quiet_streams.h"
#include "serial_openmp.h"

namespace ocroscript {

namespace {

// The narrowest page, in pixels, that Sauvola's thresholds can read.
constexpr int kMinLocalThresholdSide = 16;

// Tesseract hands out new[]'d strings.
struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};
using TextPtr = std::unique_ptr<char[], TextDeleter>;

// Tesseract reads stray specks on a poor scan as words of white space.
bool IsBlank(const char* text) {
    for (; *text != '\0'; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    }
    return true;
}

// The lines, their words, boxes, baselines and row attributes as Tesseract gives them.
void CollectLines(tesseract::TessBaseAPI& api, Page* page) {
    using tesseract::RIL_BLOCK;
    using tesseract::RIL_TEXTLINE;
    using tesseract::RIL_WORD;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) return;  // nothing recognised on the page
    bool line_open = false;
    while (!it->Empty(RIL_BLOCK)) {
        if (it->Empty(RIL_WORD)) {  // image or separator blocks
            it->Next(RIL_WORD);
            continue;
        }
        if (!line_open || it->IsAtBeginningOf(RIL_TEXTLINE)) {
            Line line;
            it->BoundingBox(RIL_TEXTLINE, &line.left, &line.top, &line.right, &line.bottom);
            float descenders = 0;
            it->RowAttributes(&line.x_size, &descenders, &line.x_ascenders);
            line.x_descenders = -descenders;
            int x1, y1, x2, y2;
            if (it->Baseline(RIL_TEXTLINE, &x1, &y1, &x2, &y2) && x1 != x2) {
                line.baseline_slope = static_cast<double>(y2 - y1) / (x2 - x1);
                line.baseline_left = y1 + line.baseline_slope * (line.left - x1);
                line.has_baseline = true;
            }
            page->lines.push_back(line);
            line_open = true;
        }
        TextPtr word(it->GetUTF8Text(RIL_WORD));
        if (word && !IsBlank(word.get())) page->lines.back().words.emplace_back(word.get());
        it->Next(RIL_WORD);
    }
    TidyLines(page);
}

}  // namespace

bool RecognizePage(const std::string& image_path, const std::string& tesslanguage, Page* page,
                   std::string* error) {
    return RecognizePage(image_path, tesslanguage, DefaultReading(), page, error);
}

bool RecognizePage(const std::string& image_path, const std::string& tesslanguage,
                   const Reading& reading, Page* page, std::string* error) {
    const std::string model = ModelLanguage(tesslanguage);
    std::string folder;
    if (!FindModelFolder(model, &folder)) {
        *error = NoModel(tesslanguage, model);
        return false;
    }

    QuietStreams quiet;
    // Quiet at the source too (here and debug_file below): nothing to format for /dev/null.
    setMsgSeverity(L_SEVERITY_NONE);
    PixPtr pix;
    int width = 0, height = 0, quality = 0;
    const ImageRead outcome = ReadPageImage(image_path, &pix, &width, &height, &quality);
    if (outcome == ImageRead::kTooLarge) {
        *error = ImageTooLarge(image_path, width, height);
        return false;
    }
    if (!pix) {
        *error = ImageUnreadable(image_path);
        return false;
    }
    page->width = static_cast<int>(pixGetWidth(pix.get()));
    page->height = static_cast<int>(pixGetHeight(pix.get()));
    // Pale ink, grey paper and uneven light are evened out first; without memory for it the
    // page is read as it is.
    if (MeasureLevels(pix.get(), &page->levels)) {
        const bool flatten = Flattens(reading, page->levels);
        bool stretched = false;
        PixPtr even;
        if (flatten || page->levels.paper - page->levels.ink < reading.stretch_below_contrast)
            even = EvenedGray(pix.get(), page->levels, flatten, reading.stretch_below_contrast,
                              &stretched);
        if (even && (flatten || stretched)) {
            pix = std::move(even);
            page->flattened = flatten;
            page->stretched = stretched;
        }
    }

    // Tesseract parses its numeric parameters with the C locale.
    std::setlocale(LC_ALL, "C");
    SerialiseOpenMp();
    tesseract::TessBaseAPI api;
    api.SetVariable("debug_file", "/dev/null");
    if (api.Init(folder.c_str(), model.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
        *error = ModelNotLoaded(tesslanguage);
        return false;
    }
    for (const auto& [name, value] : reading.variables)
        api.SetVariable(name.c_str(), value.c_str());
    // Local thresholds need a window of several pixels inside the page, or recognition fails:
    // a sliver of a page gets one threshold for all of it.
    if (std::min(page->width, page->height) < kMinLocalThresholdSide)
        api.SetVariable("thresholding_method", "0");
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(pix.get());
    const bool enlarge = reading.target_x_height > 0;
    page->x_height = enlarge ? LayoutXHeight(api) : 0;
    page->scale = ScaleFor(reading, page->x_height);
    PixPtr large;
    if (page->scale > 1) {
        large = EnlargeImage(pix.get(), page->scale, reading.interpolation);
        if (!large) {
            *error = ImageNotEnlarged(image_path);
            return false;
        }
        // The layout found on the scan is dropped with it.
        api.SetImage(large.get());
    }
    // What the recognizer reads, sharpened: the layout stays the one found on the unsharpened
    // image. Without memory for it, the page is read as it is.
    if (Sharpens(reading, quality)) {
        PixPtr gray = SharpenedGray(large ? large.get() : pix.get(), reading.sharpen_half_width,
                                    reading.sharpen_fraction);
        // Tesseract owns its input image.
        if (gray) api.SetInputImage(gray.release());
    }
    if (api.Recognize(nullptr) != 0) {
        *error = TextNotRecognised(image_path);
        return false;
    }
    if (large) {
        Page read;
        read.width = static_cast<int>(pixGetWidth(large.get()));
        read.height = static_cast<int>(pixGetHeight(large.get()));
        CollectLines(api, &read);
        ScaleLinesBack(page->scale, page->width, page->height, &read.lines);
        page->lines = std::move(read.lines);
    } else {
        CollectLines(api, page);
    }
    FitLines(page);
    return true;
}

}  // namespace ocroscript
