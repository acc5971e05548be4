// The engine with other reading choices than its defaults, for measuring them (bench/reading).
//
// Usage: reading [--x-height SMALL:TARGET:MAX] [--enlarge-below DPI] [--enlarge-jpeg]
//                [--enlarge-steeper STEEPNESS] [--lanczos|--linear]
//                [--sharpen HALF_WIDTH:FRACTION:MIN_QUALITY] [--even SPREAD:CONTRAST]
//                [--stretch-even-paper] [--alternatives] [--plain-acute MIN_COUNT]
//                [--merge-below DPI]
//                [--read-again SHARE[:CONTRAST]] [--deskew DEGREES[:MIN_DPI]] [--parts N[:MIN_DPI]]
//                [--plain] [--no-plain-beside] [--no-row-joins] [--no-columns]
//                [--no-french-vowels] [--keep-first-above SHARE]
//                [--set NAME=VALUE]...
//                --tesslanguage=LANG IMAGE
// Prints the hOCR page as ocroscript would, then on stderr what it judged of the page
// ("x_height X scale S ..."). --plain starts from Tesseract's own reading, so it comes first.
#include "reading.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hocr_writer.h"
#include "page.h"
#include "recognition.h"

int main(int argc, char** argv) {
    ocroscript::Reading reading = ocroscript::DefaultReading();
    std::string language, image;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--x-height" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%lf:%lf:%lf", &reading.small_x_height,
                            &reading.target_x_height, &reading.max_scale) != 3) {
                std::fprintf(stderr, "reading: --x-height SMALL:TARGET:MAX\n");
                return EXIT_FAILURE;
            }
        } else if (arg == "--enlarge-below" && i + 1 < argc) {
            reading.enlarge_below_dpi = std::atoi(argv[++i]);
        } else if (arg == "--enlarge-steeper" && i + 1 < argc) {
            reading.enlarge_min_steepness = std::atof(argv[++i]);
        } else if (arg == "--enlarge-jpeg") {
            reading.enlarge_jpeg = true;
        } else if (arg == "--lanczos") {
            reading.interpolation = ocroscript::Interpolation::kLanczos;
        } else if (arg == "--linear") {
            reading.interpolation = ocroscript::Interpolation::kLinear;
        } else if (arg == "--sharpen" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d:%lf:%d", &reading.sharpen_half_width,
                            &reading.sharpen_fraction, &reading.sharpen_min_quality) != 3) {
                std::fprintf(stderr, "reading: --sharpen HALF_WIDTH:FRACTION:MIN_QUALITY\n");
                return EXIT_FAILURE;
            }
        } else if (arg == "--even" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d:%d", &reading.flatten_above_spread,
                            &reading.stretch_below_contrast) != 2) {
                std::fprintf(stderr,
                             "reading: --even FLATTEN_ABOVE_SPREAD:STRETCH_BELOW_CONTRAST\n");
                return EXIT_FAILURE;
            }
        } else if (arg == "--stretch-even-paper") {
            reading.stretch_even_paper = true;
        } else if (arg == "--read-again" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%lf:%d", &reading.read_again_below,
                            &reading.read_again_below_contrast) < 1) {
                std::fprintf(stderr, "reading: --read-again SHARE[:CONTRAST]\n");
                return EXIT_FAILURE;
            }
        } else if (arg == "--deskew" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%lf:%d:%lf:%lf", &reading.deskew_above_degrees,
                            &reading.deskew_min_dpi, &reading.deskew_coarse_above_degrees,
                            &reading.deskew_coarsest_above_degrees) < 1) {
                std::fprintf(stderr, "reading: --deskew DEGREES[:MIN_DPI[:COARSE[:COARSEST]]]\n");
                return EXIT_FAILURE;
            }
        } else if (arg == "--parts" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d:%d", &reading.parts, &reading.parts_min_dpi) < 1) {
                std::fprintf(stderr, "reading: --parts N[:MIN_DPI]\n");
                return EXIT_FAILURE;
            }
        } else if (arg == "--merge-below" && i + 1 < argc) {
            reading.merge_below_dpi = std::atoi(argv[++i]);
        } else if (arg == "--alternatives") {
            reading.alternatives = true;
        } else if (arg == "--plain-acute" && i + 1 < argc) {
            reading.plain_acute_min_count = std::atoi(argv[++i]);
        } else if (arg == "--no-french-vowels") {
            reading.plain_french_vowels = false;
        } else if (arg == "--no-row-joins") {
            reading.join_row_pieces = false;
        } else if (arg == "--no-columns") {
            reading.columns_apart = false;
        } else if (arg == "--no-plain-beside") {
            reading.plain_beside = false;
        } else if (arg == "--keep-first-above" && i + 1 < argc) {
            reading.keep_first_above = std::atof(argv[++i]);
        } else if (arg == "--plain") {
            reading = ocroscript::PlainReading();
        } else if (arg == "--set" && i + 1 < argc) {
            const std::string setting = argv[++i];
            const size_t equals = setting.find('=');
            if (equals == std::string::npos) {
                std::fprintf(stderr, "reading: --set NAME=VALUE\n");
                return EXIT_FAILURE;
            }
            reading.variables.emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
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
    if (!ocroscript::RecognizePage(image, language, reading, &page, &error)) {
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
        page.levels.ink, (page.flattened ? 1 : 0) + (page.stretched ? 2 : 0), page.deskewed,
        page.bands, page.score.known_letters, page.score.letters, page.score.known_words,
        page.score.words, page.score.sure_letters, page.read_again ? 1 : 0,
        page.plain_kept ? 1 : 0);
    return EXIT_SUCCESS;
}
