// The engine with other reading choices than its defaults, for measuring them (bench/reading).
//
// Usage: reading [--x-height SMALL:TARGET:MAX] [--enlarge-below DPI] [--enlarge-jpeg]
//                [--enlarge-steeper STEEPNESS] [--lanczos|--linear]
//                [--sharpen HALF_WIDTH:FRACTION:MIN_QUALITY | --no-sharpen]
//                [--background ABOVE_SPREAD:STRETCH_BELOW_CONTRAST | --no-background]
//                [--deskew DPI:DEGREES[,DPI:DEGREES]... | --no-deskew] [--bands N[:MIN_DPI]]
//                [--plain-acute MIN_COUNT] [--no-french-vowels] [--merge-below DPI]
//                [--read-again SHARE[:CONTRAST]] [--keep-first-above SHARE]
//                [--plain] [--no-plain-beside] [--no-row-joins] [--no-columns]
//                [--set NAME=VALUE]...
//                --tesslanguage=LANG IMAGE
// A limit of 0 turns it off. Enlarging, off in the engine, starts from lossless scans below
// 150 dpi with steep edges (EdgeSteepness 0.35), which the other --enlarge options change.
// Prints the hOCR page as ocroscript would, then on stderr what it judged of the page
// ("x_height X scale S ..."). --plain starts from Tesseract's own reading, so it comes first.
#include "reading.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "document_reading.h"
#include "hocr_writer.h"
#include "page.h"

namespace {

// The policy's enlarging, made once an option asks for it: off in the engine. It starts as
// measured worth it: coarse lossless scans only, sharp print only.
ocroscript::Enlarging& Enlarge(ocroscript::ReadingPolicy* policy) {
    if (!policy->enlarging) {
        policy->enlarging = ocroscript::Enlarging{};
        policy->enlarging->below_dpi = 150;
        policy->enlarging->jpeg = false;
        policy->enlarging->min_steepness = 0.35;
    }
    return *policy->enlarging;
}

ocroscript::SecondReading& Second(ocroscript::ReadingPolicy* policy) {
    if (!policy->second) policy->second = ocroscript::SecondReading{};
    return *policy->second;
}

// A number of levels or dots per inch where 0 turns the stage's limit off.
std::optional<int> Limit(int value) { return value > 0 ? std::optional<int>(value) : std::nullopt; }

// The run's failure, with how the option is written.
int Usage(const char* usage) {
    std::fprintf(stderr, "reading: %s\n", usage);
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    ocroscript::ReadingPolicy policy = ocroscript::DefaultPolicy();
    std::string language, image;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--x-height" && more) {
            ocroscript::Enlarging& enlarging = Enlarge(&policy);
            if (std::sscanf(argv[++i], "%lf:%lf:%lf", &enlarging.small_x_height,
                            &enlarging.target_x_height, &enlarging.max_scale) != 3)
                return Usage("--x-height SMALL:TARGET:MAX");
        } else if (arg == "--enlarge-below" && more) {
            Enlarge(&policy).below_dpi = Limit(std::atoi(argv[++i]));
        } else if (arg == "--enlarge-steeper" && more) {
            Enlarge(&policy).min_steepness = std::atof(argv[++i]);
        } else if (arg == "--enlarge-jpeg") {
            Enlarge(&policy).jpeg = true;
        } else if (arg == "--lanczos") {
            Enlarge(&policy).interpolation = ocroscript::Interpolation::kLanczos;
        } else if (arg == "--linear") {
            Enlarge(&policy).interpolation = ocroscript::Interpolation::kLinear;
        } else if (arg == "--sharpen" && more) {
            ocroscript::Sharpening sharpening;
            int quality = 0;
            if (std::sscanf(argv[++i], "%d:%lf:%d", &sharpening.half_width, &sharpening.fraction,
                            &quality) != 3)
                return Usage("--sharpen HALF_WIDTH:FRACTION:MIN_QUALITY");
            sharpening.min_jpeg_quality = Limit(quality);
            policy.sharpening = sharpening;
        } else if (arg == "--no-sharpen") {
            policy.sharpening.reset();
        } else if (arg == "--background" && more) {
            int spread = 0, contrast = 0;
            if (std::sscanf(argv[++i], "%d:%d", &spread, &contrast) != 2)
                return Usage("--background ABOVE_SPREAD:STRETCH_BELOW_CONTRAST");
            policy.background = ocroscript::BackgroundNormalisation{spread, Limit(contrast)};
        } else if (arg == "--no-background") {
            policy.background.reset();
        } else if (arg == "--read-again" && more) {
            ocroscript::SecondReading& second = Second(&policy);
            double share = 0;
            // Without a contrast, the policy's stays.
            int contrast = second.unsure_below_contrast.value_or(0);
            if (std::sscanf(argv[++i], "%lf:%d", &share, &contrast) < 1)
                return Usage("--read-again SHARE[:CONTRAST]");
            second.unsure_below_known_share =
                share > 0 ? std::optional<double>(share) : std::nullopt;
            second.unsure_below_contrast = Limit(contrast);
        } else if (arg == "--deskew" && more) {
            ocroscript::Deskewing deskewing;
            for (std::string rows = argv[++i]; !rows.empty();) {
                // DPI:DEGREES,... from the finest resolution down.
                ocroscript::DeskewLimit limit{};
                if (std::sscanf(rows.c_str(), "%d:%lf", &limit.from_dpi, &limit.above_degrees) != 2)
                    return Usage("--deskew DPI:DEGREES[,DPI:DEGREES]...");
                deskewing.limits.push_back(limit);
                const size_t comma = rows.find(',');
                rows = comma == std::string::npos ? "" : rows.substr(comma + 1);
            }
            policy.deskewing = deskewing;
        } else if (arg == "--no-deskew") {
            policy.deskewing.reset();
        } else if (arg == "--bands" && more) {
            ocroscript::Banding banding = policy.banding.value_or(ocroscript::Banding{});
            if (std::sscanf(argv[++i], "%d:%d", &banding.most, &banding.min_dpi) < 1)
                return Usage("--bands N[:MIN_DPI]");
            policy.banding = banding;
        } else if (arg == "--merge-below" && more) {
            Second(&policy).merge_below_dpi = Limit(std::atoi(argv[++i]));
        } else if (arg == "--plain-acute" && more) {
            policy.accents.plain_acute_min_count = Limit(std::atoi(argv[++i]));
        } else if (arg == "--no-french-vowels") {
            policy.accents.plain_french_vowels = false;
        } else if (arg == "--no-row-joins") {
            policy.layout.join_row_pieces = false;
        } else if (arg == "--no-columns") {
            policy.layout.columns_apart = false;
        } else if (arg == "--no-plain-beside") {
            Second(&policy).every_page = false;
        } else if (arg == "--keep-first-above" && more) {
            const double share = std::atof(argv[++i]);
            Second(&policy).keep_first_above_known_share =
                share <= 1 ? std::optional<double>(share) : std::nullopt;
        } else if (arg == "--plain") {
            // Tesseract's own reading alone, whole: no bands, nothing read again.
            policy = ocroscript::PlainPolicy(policy);
            policy.banding.reset();
        } else if (arg == "--set" && more) {
            const std::string setting = argv[++i];
            const size_t equals = setting.find('=');
            if (equals == std::string::npos) return Usage("--set NAME=VALUE");
            const std::string name = setting.substr(0, equals);
            const std::string value = setting.substr(equals + 1);
            // The thresholds decide the bands too, and the characters are the plain reading's.
            if (name == "tessedit_char_whitelist")
                policy.characters = value;
            else if (name == "thresholding_method")
                policy.thresholding =
                    static_cast<ocroscript::Thresholding>(std::atoi(value.c_str()));
            else
                policy.variables.emplace_back(name, value);
        } else if (arg.rfind("--tesslanguage=", 0) == 0) {
            language = arg.substr(15);
        } else {
            image = arg;
        }
    }
    if (language.empty() || image.empty()) {
        std::fprintf(stderr, "reading: --tesslanguage=LANG and an image are needed\n");
        return EXIT_FAILURE;
    }
    ocroscript::Page page;
    std::string error;
    if (!ocroscript::RecognizePage(image, language, policy, &page, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return EXIT_FAILURE;
    }
    const std::string hocr = ocroscript::FormatHocr(page);
    std::fwrite(hocr.data(), 1, hocr.size(), stdout);
    std::fprintf(
        stderr,
        "x_height %.2f scale %.3f steepness %.3f paper %.0f spread %.0f ink %.0f evened %d "
        "deskewed %.2f bands %d known_letters %d/%d known_words %d/%d sure_letters %.0f again %d "
        "plain %d\n",
        page.x_height, page.scale, page.steepness, page.levels.paper, page.levels.paper_spread,
        page.levels.ink, (page.background_normalised ? 1 : 0) + (page.contrast_stretched ? 2 : 0),
        page.deskewed, page.bands, page.score.known_letters, page.score.letters,
        page.score.known_words, page.score.words, page.score.sure_letters, page.read_again ? 1 : 0,
        page.plain_kept ? 1 : 0);
    return EXIT_SUCCESS;
}
