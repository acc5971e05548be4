// ocroscript: recognises a page image with Tesseract and prints it as hOCR.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct Pix;

namespace ocroscript {

// One recognised text line, in page pixels (left, top, right, bottom).
struct Line {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::vector<std::string> words;
    // Tesseract's row attributes: the height from descender to ascender line, how far
    // descenders reach below the baseline and ascenders above the x-height.
    float x_size = 0;
    float x_descenders = 0;
    float x_ascenders = 0;
    // The baseline, y = baseline_left + baseline_slope * (x - left), in page pixels.
    bool has_baseline = false;
    double baseline_left = 0;
    double baseline_slope = 0;
    // Height of the text above the baseline (x-height plus ascenders), as FitLines() judges
    // it; 0 until then.
    double text_height = 0;
};

struct Page {
    int width = 0;
    int height = 0;
    std::vector<Line> lines;
    // The x-height judged on the scan when the reading may enlarge small text (else 0, as
    // when no text was found), and how much the image was enlarged for recognition; boxes
    // are in the scan's pixels anyway.
    double x_height = 0;
    double scale = 1;
};

enum class Interpolation { kLinear, kLanczos };

// How a page is read. The defaults (DefaultReading) are chosen by measurement on the tuning
// half of the quality pages; bench/reading.py varies them.
struct Reading {
    // Text whose x-height is below `small_x_height` pixels is enlarged to `target_x_height`,
    // at most `max_scale` times; 0 leaves every image as it is.
    double small_x_height = 0;
    double target_x_height = 0;
    double max_scale = 1;
    Interpolation interpolation = Interpolation::kLinear;
    // The pixels the recognizer reads are sharpened by an unsharp mask of this half width
    // and fraction (0: left as they are); the layout is found on the page as it is.
    int sharpen_half_width = 0;
    double sharpen_fraction = 0;
    // ... except on a JPEG compressed below this quality, whose block edges it would raise.
    int sharpen_min_quality = 0;
    // Tesseract parameters, set after the model is loaded.
    std::vector<std::pair<std::string, std::string>> variables;
};

Reading DefaultReading();

// The factor that brings text of the given x-height to the reading's target; 1 when the text
// is large enough or its size unknown.
double ScaleFor(const Reading& reading, double x_height);

// The gray image enlarged `scale` times (1, 8 or 32 bits in, 8 bits out), or null.
Pix* EnlargeImage(Pix* pix, double scale, Interpolation interpolation);

// Whether a page of that JPEG quality (0: no JPEG) is read sharpened.
bool Sharpens(const Reading& reading, int jpeg_quality);

// Boxes, baselines and row attributes of lines read on an image enlarged `scale` times, in
// the pixels of the original `width` x `height` image.
void ScaleLinesBack(double scale, int width, int height, std::vector<Line>* lines);

struct Request {
    bool help = false;
    std::string language;  // as the user gave it, before ModelLanguage()
    std::string image;
};

// The usage line, also printed for argument errors.
extern const char kUsage[];

bool ParseArguments(int argc, const char* const* argv, Request* request, std::string* error);

// The Tesseract model that reads the given --tesslanguage best.
std::string ModelLanguage(const std::string& tesslanguage);

// Finds a folder holding every model of `model` (e.g. "Latin" or "eus+eng"):
// a tessdata folder next to the executable, else the system's.
bool FindModelFolder(const std::string& model, std::string* folder);

// Recognises the image; `error` gets one line when it returns false.
bool RecognizePage(const std::string& image_path, const std::string& tesslanguage, Page* page,
                   std::string* error);
bool RecognizePage(const std::string& image_path, const std::string& tesslanguage,
                   const Reading& reading, Page* page, std::string* error);

// Gives every line its text height and its box on the page: the box is cut to the band
// around the baseline that text of that height takes, and where two boxes overlap, the
// overlap is shared out, so no line's box covers another's. Stray ink that Tesseract counts
// into a line on a poor scan would otherwise make its box several lines tall.
void FitLines(Page* page);

// The hOCR document: a stylesheet that sets every line (by its id) at the size and place of
// its text, a script that fits each line to the width of its box and the page to the
// window, and the lines with their boxes, baselines and row attributes. The dialog relies on
// the exact layout of its first four lines.
std::string FormatHocr(const Page& page);

// Everything `main` does; prints the document on success, sets `error` on failure.
bool Run(int argc, const char* const* argv, std::string* error);

}  // namespace ocroscript
