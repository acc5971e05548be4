#include "ocroscript.h"

#include <fcntl.h>
#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale>
#include <memory>
#include <sstream>
#include <string_view>

#include "hocr_header.h"
#include "page_image.h"

#ifndef OCROSCRIPT_SYSTEM_TESSDATA
#define OCROSCRIPT_SYSTEM_TESSDATA "/usr/share/tesseract-ocr/5/tessdata"
#endif

#if defined(__ELF__) && defined(_OPENMP)
// libgomp starts a team and ends it with a futex wake for every parallel region, even one that
// may not fork: Tesseract's LSTM opens one per layer and time step, hundreds of thousands a
// page, each a system call. The engine reads on one thread anyway (SerialiseOpenMp), so it
// runs each region's body directly: an executable's definitions take precedence over
// libgomp's for libtesseract. These are the entry points libtesseract uses; a section body
// gets its sections in order, and a nested region keeps the outer one's.
namespace {
struct SerialSections {
    unsigned count = 0;
    unsigned next = 1;
};
thread_local SerialSections serial_sections;
}  // namespace

extern "C" {
void GOMP_parallel(void (*body)(void*), void* data, unsigned, unsigned) { body(data); }

void GOMP_parallel_sections(void (*body)(void*), void* data, unsigned, unsigned count, unsigned) {
    const SerialSections outer = serial_sections;
    serial_sections = {count, 1};
    body(data);
    serial_sections = outer;
}

unsigned GOMP_sections_next() {
    return serial_sections.next <= serial_sections.count ? serial_sections.next++ : 0;
}

void GOMP_sections_end_nowait() {}
}
#endif

namespace ocroscript {

const char kUsage[] = "Erabilera: ocroscript recognize --tesslanguage=HIZKUNTZA IRUDIA";

namespace {

// Models that read a language better than the one named after it, chosen by measurement on
// rendered Basque pages (bench/engine_wer.py; figures in the README), the first one found.
// Latin_eus is Latin with a Basque word list, made by the build (tools/basque-model.cmake).
struct ModelChoice {
    const char* tesslanguage;
    const char* models[2];
};
constexpr ModelChoice kModelChoices[] = {
    {"eus", {"Latin_eus", "Latin"}},
};

constexpr std::string_view kLanguageOption = "--tesslanguage=";

// The narrowest page, in pixels, that Sauvola's thresholds can read.
constexpr int kMinLocalThresholdSide = 16;

// The page's fonts are Times or its metric twins. In em: the height of an ascender, and how
// far below the middle of a line box the baseline sits (half of ascent less descent).
constexpr double kAscender = 0.70;
constexpr double kMiddle = 0.3375;
const char kFonts[] = "'Liberation Serif', 'Times New Roman', Times, serif";

// Advance widths of those fonts (from Liberation Serif), in 1/2048 em, so that a line fits its
// box without a script too: U+0020 to U+007E, then U+00A0 to U+00FF.
constexpr unsigned short kAsciiWidths[] = {
    512,  682,  836,  1024, 1024, 1706, 1593, 369,  682,  682,  1024, 1155, 512,  682,  512,  569,
    1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 569,  569,  1155, 1155, 1155, 909,
    1886, 1479, 1366, 1366, 1479, 1251, 1139, 1479, 1479, 682,  797,  1479, 1251, 1821, 1479, 1479,
    1139, 1479, 1366, 1139, 1251, 1479, 1479, 1933, 1479, 1479, 1251, 682,  569,  682,  961,  1024,
    682,  909,  1024, 909,  1024, 909,  682,  1024, 1024, 569,  569,  1024, 569,  1593, 1024, 1024,
    1024, 1024, 682,  797,  569,  1024, 1024, 1479, 1024, 1024, 909,  983,  410,  983,  1108};
constexpr unsigned short kLatin1Widths[] = {
    512,  682,  1024, 1024, 1024, 1024, 410,  1024, 682,  1556, 565,  1024, 1155, 682,  1556, 1024,
    819,  1124, 614,  614,  682,  1180, 928,  512,  682,  614,  635,  1024, 1536, 1536, 1536, 909,
    1479, 1479, 1479, 1479, 1479, 1479, 1821, 1366, 1251, 1251, 1251, 1251, 682,  682,  682,  682,
    1479, 1479, 1479, 1479, 1479, 1479, 1479, 1155, 1479, 1479, 1479, 1479, 1479, 1479, 1139, 1024,
    909,  909,  909,  909,  909,  909,  1366, 909,  909,  909,  909,  909,  569,  569,  569,  569,
    1024, 1024, 1024, 1024, 1024, 1024, 1024, 1124, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024};
struct Advance {
    char32_t code;
    unsigned short width;
};
constexpr Advance kPunctuationWidths[] = {
    {0x2013, 1024}, {0x2014, 2048}, {0x2018, 682}, {0x2019, 682}, {0x201A, 682},
    {0x201C, 909},  {0x201D, 909},  {0x201E, 909}, {0x2022, 717}, {0x2026, 2048},
    {0x20AC, 1024}, {0x2039, 682},  {0x203A, 682}};
constexpr unsigned short kOtherWidth = 1024;

// Runs in the browser once the page is read. It sets each line in the font the browser
// really has at the size and baseline the stylesheet meant, scales it to the width of its box
// (the text stays text, so it can be selected and searched) and the page to the window. It
// holds no '<', '>' or '&': the dialog's XHTML writer would escape them, and the browser,
// reading the file as HTML, would not undo that.
const char kScript[] = R"(
(function () {
  'use strict';
  var ASCENDER = 0.7, MIDDLE = 0.3375;
  var fitted = false;

  function ascender(line) {
    var context = document.createElement('canvas').getContext('2d');
    context.font = '1000px ' + getComputedStyle(line).fontFamily;
    var d = context.measureText('d').actualBoundingBoxAscent;
    return d ? d / 1000 : ASCENDER;
  }

  function fitLines(page) {
    var lines = Array.prototype.slice.call(page.querySelectorAll('span.ocr_line'));
    if (!lines.length) return;
    // Measured unscaled.
    page.style.transform = 'none';
    var scale = ASCENDER / ascender(lines[0]);
    var wanted = lines.map(function (line) {
      var style = getComputedStyle(line);
      var size = parseFloat(style.fontSize);
      var height = parseFloat(style.lineHeight);
      var top = parseFloat(style.paddingTop);
      line.style.fontSize = size * scale + 'px';
      return {
        box: top + height + parseFloat(style.paddingBottom),
        baseline: top + height / 2 + MIDDLE * size,
        height: height,
        top: top
      };
    });
    // How far below the middle of a line box the browser puts the baseline in this font,
    // measured on a probe at the line's end.
    var probes = lines.map(function (line) {
      var probe = document.createElement('span');
      probe.style.cssText = 'display: inline-block; width: 0; height: 0;';
      return line.appendChild(probe);
    });
    var below = lines.map(function (line, i) {
      var w = wanted[i];
      var top = line.getBoundingClientRect().top;
      return probes[i].getBoundingClientRect().bottom - top - w.top - w.height / 2;
    });
    probes.forEach(function (probe) { probe.parentNode.removeChild(probe); });
    lines.forEach(function (line, i) {
      var w = wanted[i];
      var middle = w.baseline - below[i];
      var height = Math.max(0, Math.min(2 * middle, 2 * (w.box - middle)));
      var top = Math.min(Math.max(0, middle - height / 2), w.box - height);
      line.style.lineHeight = height + 'px';
      line.style.paddingTop = top + 'px';
      line.style.paddingBottom = w.box - top - height + 'px';
    });
    var widths = lines.map(function (line) {
      line.style.transform = 'none';
      return line.getBoundingClientRect().width;
    });
    lines.forEach(function (line, i) {
      var box = /bbox (\d+) \d+ (\d+)/.exec(line.title);
      if (box) {
        if (widths[i]) line.style.transform = 'scaleX(' + (box[2] - box[1]) / widths[i] + ')';
      }
    });
  }

  function fitPage() {
    var page = document.querySelector('div.ocr_page');
    if (!page) return;
    if (!fitted) fitLines(page);
    fitted = true;
    var scale = document.documentElement.clientWidth / page.offsetWidth;
    page.style.transform = 'scale(' + scale + ')';
    page.style.marginBottom = (scale - 1) * page.offsetHeight + 'px';
  }

  document.addEventListener('DOMContentLoaded', fitPage);
  window.addEventListener('resize', fitPage);
})();
)";

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// The 8 bit gray of a 1, 8 or 32 bit image, or null.
Pix* GrayOf(Pix* pix) {
    return pixGetDepth(pix) == 32 ? pixConvertRGBToLuminance(pix) : pixConvertTo8(pix, 0);
}

// Tesseract hands out new[]'d strings.
struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};
using TextPtr = std::unique_ptr<char[], TextDeleter>;

// Paths go into a one-line message, so a newline in a file name must not split it.
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return out;
}

std::string UsageError(const std::string& what) { return "ocroscript: " + what + ". " + kUsage; }

// Libraries below us (libpng, libjpeg, libtiff, Tesseract) may print warnings straight to the
// standard streams: stdout must hold nothing but the document, stderr nothing but our own line.
// Both are parked on /dev/null while those libraries run.
class QuietStreams {
  public:
    QuietStreams() {
        std::fflush(stdout);
        std::fflush(stderr);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        for (int i = 0; i < 2; ++i) {
            saved_[i] = fcntl(kStreams[i], F_DUPFD_CLOEXEC, 0);
            if (saved_[i] >= 0 && null >= 0) dup2(null, kStreams[i]);
        }
        if (null >= 0) close(null);
    }
    ~QuietStreams() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int i = 0; i < 2; ++i) {
            if (saved_[i] < 0) continue;
            dup2(saved_[i], kStreams[i]);
            close(saved_[i]);
        }
    }
    QuietStreams(const QuietStreams&) = delete;
    QuietStreams& operator=(const QuietStreams&) = delete;

  private:
    static constexpr int kStreams[2] = {STDOUT_FILENO, STDERR_FILENO};
    int saved_[2] = {-1, -1};
};

// On two cores Tesseract's OpenMP threads make a page several times slower than one thread.
// num_threads() clauses inside Tesseract override omp_set_num_threads(), but no region may
// fork once no nesting level is active. OMP_* variables are read when libgomp loads, so this
// is the in-process way to serialise.
void SerialiseOpenMp() {
    omp_set_max_active_levels(0);
    omp_set_num_threads(1);
}

std::string ExecutableFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    std::string exe(path, static_cast<size_t>(length));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// Whether `folder` has a readable model for every part of e.g. "eus+eng" or "Latin+~eng".
bool HoldsModels(const std::string& folder, const std::string& model) {
    size_t start = 0;
    while (start <= model.size()) {
        size_t end = model.find('+', start);
        if (end == std::string::npos) end = model.size();
        std::string part = model.substr(start, end - start);
        if (!part.empty() && part[0] == '~') part.erase(0, 1);
        if (part.empty() || part.find('/') != std::string::npos) return false;
        if (access((folder + "/" + part + ".traineddata").c_str(), R_OK) != 0) return false;
        start = end + 1;
    }
    return true;
}

void AppendEscaped(std::ostringstream& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out << "&amp;";
                break;
            case '<':
                out << "&lt;";
                break;
            case '>':
                out << "&gt;";
                break;
            case '"':
                out << "&quot;";
                break;
            case '\'':
                out << "&#39;";
                break;
            default:
                // Control characters are not allowed in XML 1.0.
                if (static_cast<unsigned char>(c) >= 0x20) out << c;
        }
    }
}

int Clamp(int value, int high) { return value < 0 ? 0 : value > high ? high : value; }

// Tesseract reads stray specks on a poor scan as words of white space.
bool IsBlank(const char* text) {
    for (; *text != '\0'; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    }
    return true;
}

double BaselineAt(const Line& line, double x) {
    return line.baseline_left + line.baseline_slope * (x - line.left);
}

// The baseline's highest and lowest point over the box (the box's bottom without one).
double BaselineHigh(const Line& line) {
    if (!line.has_baseline) return line.bottom;
    return std::min(BaselineAt(line, line.left), BaselineAt(line, line.right));
}

double BaselineLow(const Line& line) {
    if (!line.has_baseline) return line.bottom;
    return std::max(BaselineAt(line, line.left), BaselineAt(line, line.right));
}

double BaselineMiddle(const Line& line) {
    if (!line.has_baseline) return line.bottom;
    return BaselineAt(line, (line.left + line.right) / 2.0);
}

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
    std::vector<Line> kept;
    for (Line& line : page->lines) {
        if (line.words.empty()) continue;
        line.left = Clamp(line.left, page->width);
        line.right = Clamp(line.right, page->width);
        line.top = Clamp(line.top, page->height);
        line.bottom = Clamp(line.bottom, page->height);
        // On specks Tesseract fits baselines far outside the box.
        if (line.has_baseline &&
            (BaselineHigh(line) < line.top || BaselineLow(line) > line.bottom + 2))
            line.has_baseline = false;
        kept.push_back(std::move(line));
    }
    page->lines = std::move(kept);
}

// Whether `value` lies within [low, high] times `reference`.
bool Near(double value, double reference, double low, double high) {
    return reference > 0 && value >= low * reference && value <= high * reference;
}

// The text height of every line. Tesseract's row attributes are right on good scans and
// independent of descenders, but on a poor one they can be a block's or half as much again
// as the text; the ink above the baseline tells, unless stray ink raised the box's top, and
// the page's typical line settles what the two do not agree on.
void JudgeTextHeights(std::vector<Line>& lines) {
    std::vector<double> inks;
    for (const Line& line : lines) inks.push_back(BaselineHigh(line) - line.top);
    std::vector<double> sorted = inks;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double typical = sorted[sorted.size() / 2];
    for (size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        const double row = line.x_size - line.x_descenders;
        const double ink = inks[i];
        double height = typical;
        if (Near(ink, row, 0.8, 1.25)) {
            height = row;
        } else if (Near(ink, typical, 0.8, 1.2)) {
            height = ink;
        } else if (Near(row, typical, 0.8, 1.2)) {
            height = row;
        }
        // No taller than the baselines of the lines above and below leave room for.
        for (const Line& other : lines) {
            const bool side_by_side =
                std::min(line.right, other.right) <= std::max(line.left, other.left);
            // A fragment on about the same baseline is no neighbour.
            const double gap = std::fabs(BaselineMiddle(other) - BaselineMiddle(line));
            if (&other != &line && !side_by_side && gap >= 0.5 * height)
                height = std::min(height, 0.8 * gap);
        }
        if (!(height > 0)) height = 0.75 * (line.bottom - line.top);
        line.text_height = std::max(1.0, height);
    }
}

// Cuts the overlap of two boxes between them, across the thinner side of the overlap.
// Stacked lines part where the upper one's descenders and the lower one's ascenders would
// end if their text were as tall as judged.
void Separate(Line& a, Line& b) {
    const int across = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    if (across <= 0 || down <= 0) return;
    if (down <= across) {
        const bool a_above = BaselineMiddle(a) <= BaselineMiddle(b);
        Line& upper = a_above ? a : b;
        Line& lower = a_above ? b : a;
        const double upper_end =
            std::min<double>(upper.bottom, BaselineLow(upper) + 0.35 * upper.text_height);
        const double lower_start =
            std::max<double>(lower.top, BaselineHigh(lower) - lower.text_height);
        const int low = std::max(lower.top, upper.top + 1);
        const int high = std::min(upper.bottom, lower.bottom - 1);
        if (low > high) return;
        const int cut =
            std::clamp(static_cast<int>(std::lround((upper_end + lower_start) / 2)), low, high);
        upper.bottom = cut;
        lower.top = cut;
    } else {
        const bool a_left = a.left + a.right <= b.left + b.right;
        Line& first = a_left ? a : b;
        Line& second = a_left ? b : a;
        const int low = std::max(second.left, first.left + 1);
        const int high = std::min(first.right, second.right - 1);
        if (low > high) return;
        const int cut = std::clamp((second.left + first.right) / 2, low, high);
        first.right = cut;
        second.left = cut;
    }
}

// The value rounded to `places` decimals, without trailing zeros, whatever the locale.
std::string Decimal(double value, int places) {
    long scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    long units = std::lround(value * scale);
    std::string out = units < 0 ? "-" : "";
    units = std::labs(units);
    out += std::to_string(units / scale);
    std::string fraction = std::to_string(units % scale + scale).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

unsigned short AdvanceOf(char32_t code) {
    if (code >= 0x20 && code <= 0x7E) return kAsciiWidths[code - 0x20];
    if (code >= 0xA0 && code <= 0xFF) return kLatin1Widths[code - 0xA0];
    for (const Advance& advance : kPunctuationWidths) {
        if (advance.code == code) return advance.width;
    }
    return kOtherWidth;
}

// The width of the line's text, in em of the page's fonts.
double TextWidth(const Line& line) {
    long units = 0;
    for (size_t w = 0; w < line.words.size(); ++w) {
        if (w > 0) units += AdvanceOf(' ');
        const std::string& word = line.words[w];
        for (size_t i = 0; i < word.size();) {
            const unsigned char lead = static_cast<unsigned char>(word[i]);
            const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
            size_t k = 1;
            for (; k < length && i + k < word.size(); ++k) {
                const unsigned char next = static_cast<unsigned char>(word[i + k]);
                if ((next & 0xC0) != 0x80) break;
                code = (code << 6) | (next & 0x3F);
            }
            units += k < length ? kOtherWidth : AdvanceOf(code);
            i += k;
        }
    }
    return units / 2048.0;
}

double TextHeight(const Line& line) {
    if (line.text_height > 0) return line.text_height;
    const double row = line.x_size - line.x_descenders;
    return row > 0 ? row : 0.75 * (line.bottom - line.top);
}

// The line's rule: the font size that gives its text its height, and a line box and padding
// that put the baseline where the scan has it and fill the box, without a script.
std::string LineRule(const Line& line, size_t number) {
    const double size = TextHeight(line) / kAscender;
    const long box = std::max(0, line.bottom - line.top) * 10L;  // in tenths of a pixel
    const double middle = (BaselineMiddle(line) - line.top - kMiddle * size) * 10;
    const long height = std::clamp(std::lround(std::min(2 * middle, 2 * (box - middle))), 0L, box);
    const long top = std::clamp(std::lround(middle - height / 2.0), 0L, box - height);
    std::string rule = "#line_" + std::to_string(number) + " { font-size: " + Decimal(size, 1) +
                       "px; line-height: " + Decimal(height / 10.0, 1) +
                       "px; padding: " + Decimal(top / 10.0, 1) + "px 0 " +
                       Decimal((box - top - height) / 10.0, 1) + "px;";
    const double width = TextWidth(line) * size;
    if (width > 0 && line.right > line.left)
        rule += " transform: scaleX(" + Decimal((line.right - line.left) / width, 3) + ");";
    return rule + " }\n";
}

bool WriteStdout(const std::string& text, std::string* error) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        *error = "ocroscript: ezin da emaitza idatzi irteera estandarrean";
        return false;
    }
    return true;
}

// In the page's fonts the x-height is about half the height of a line of text, ascenders to
// descenders.
constexpr double kXHeightPerLine = 0.5;

// The x-height of the text, judged from the median height of the text lines that
// Tesseract's layout pass finds; 0 without any. Its own row x-heights are no use here: it
// raises every one to textord_min_xheight, right where small text starts. The pass is kept
// for recognition when the image stays as it is.
double LayoutXHeight(tesseract::TessBaseAPI& api) {
    std::unique_ptr<tesseract::PageIterator> it(api.AnalyseLayout());
    if (!it) return 0;
    std::vector<double> heights;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) continue;
        // The box of a skewed line is taller by the rise of its baseline.
        double height = bottom - top;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (it->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2) && x2 != x1)
            height -= std::abs(y2 - y1) * static_cast<double>(right - left) / std::abs(x2 - x1);
        if (height > 0) heights.push_back(height);
    } while (it->Next(tesseract::RIL_TEXTLINE));
    if (heights.empty()) return 0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return kXHeightPerLine * heights[heights.size() / 2];
}

double Lanczos3(double x) {
    if (x == 0) return 1;
    if (x <= -3 || x >= 3) return 0;
    const double pi_x = M_PI * x;
    return 3 * std::sin(pi_x) * std::sin(pi_x / 3) / (pi_x * pi_x);
}

// Taps of one output pixel: the first source pixel and six weights that sum to 1.
struct Taps {
    int first = 0;
    float weights[6] = {};
};

std::vector<Taps> LanczosTaps(int target, double scale) {
    std::vector<Taps> taps(static_cast<size_t>(target));
    for (int i = 0; i < target; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        Taps& t = taps[static_cast<size_t>(i)];
        t.first = static_cast<int>(std::floor(centre)) - 2;
        double sum = 0;
        for (int k = 0; k < 6; ++k) sum += Lanczos3(centre - (t.first + k));
        for (int k = 0; k < 6; ++k)
            t.weights[k] = static_cast<float>(Lanczos3(centre - (t.first + k)) / sum);
    }
    return taps;
}

// Separable Lanczos-3 enlargement of an 8 bit image; edges repeat their last pixel.
Pix* EnlargeLanczos(Pix* gray, double scale) {
    const int w = static_cast<int>(pixGetWidth(gray));
    const int h = static_cast<int>(pixGetHeight(gray));
    const int tw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int th = std::max(1, static_cast<int>(std::lround(h * scale)));
    Pix* out = pixCreate(tw, th, 8);
    if (out == nullptr) return nullptr;
    const std::vector<Taps> across = LanczosTaps(tw, scale);
    const std::vector<Taps> down = LanczosTaps(th, scale);
    const l_uint32* src = pixGetData(gray);
    const int src_wpl = pixGetWpl(gray);
    // Rows widened first, then columns lengthened.
    std::vector<float> wide(static_cast<size_t>(tw) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const l_uint32* row = src + static_cast<ptrdiff_t>(y) * src_wpl;
        float* line = &wide[static_cast<size_t>(y) * static_cast<size_t>(tw)];
        for (int x = 0; x < tw; ++x) {
            const Taps& t = across[static_cast<size_t>(x)];
            float value = 0;
            for (int k = 0; k < 6; ++k)
                value += t.weights[k] * GET_DATA_BYTE(row, std::clamp(t.first + k, 0, w - 1));
            line[x] = value;
        }
    }
    l_uint32* dst = pixGetData(out);
    const int dst_wpl = pixGetWpl(out);
    for (int y = 0; y < th; ++y) {
        const Taps& t = down[static_cast<size_t>(y)];
        const float* rows[6];
        for (int k = 0; k < 6; ++k)
            rows[k] = &wide[static_cast<size_t>(std::clamp(t.first + k, 0, h - 1)) *
                            static_cast<size_t>(tw)];
        l_uint32* line = dst + static_cast<ptrdiff_t>(y) * dst_wpl;
        for (int x = 0; x < tw; ++x) {
            float value = 0;
            for (int k = 0; k < 6; ++k) value += t.weights[k] * rows[k][x];
            SET_DATA_BYTE(line, x, static_cast<int>(std::clamp(value + 0.5f, 0.0f, 255.0f)));
        }
    }
    return out;
}

}  // namespace

bool ParseArguments(int argc, const char* const* argv, Request* request, std::string* error) {
    if (argc < 2) {
        *error = kUsage;
        return false;
    }
    std::string_view command = argv[1];
    if (command == "--help" || command == "-h") {
        request->help = true;
        return true;
    }
    if (command != "recognize") {
        *error = UsageError("ez dago '" + Printable(command) + "' agindurik");
        return false;
    }
    bool language_seen = false;
    bool image_seen = false;
    bool options_done = false;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!options_done && arg == "--") {
            options_done = true;
        } else if (!options_done && (arg == "--help" || arg == "-h")) {
            request->help = true;
            return true;
        } else if (!options_done && arg.substr(0, kLanguageOption.size()) == kLanguageOption) {
            request->language = std::string(arg.substr(kLanguageOption.size()));
            language_seen = true;
        } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
            *error = UsageError("aukera ezezaguna: " + Printable(arg));
            return false;
        } else if (image_seen) {
            *error = UsageError("irudi bakarra onartzen da");
            return false;
        } else {
            request->image = std::string(arg);
            image_seen = true;
        }
    }
    if (!language_seen || request->language.empty()) {
        *error = UsageError("hizkuntza falta da");
        return false;
    }
    if (!image_seen || request->image.empty()) {
        *error = UsageError("irudia falta da");
        return false;
    }
    return true;
}

std::string ModelLanguage(const std::string& tesslanguage) {
    for (const ModelChoice& choice : kModelChoices) {
        if (tesslanguage != choice.tesslanguage) continue;
        std::string folder;
        for (const char* model : choice.models) {
            if (FindModelFolder(model, &folder)) return model;
        }
        return std::end(choice.models)[-1];
    }
    return tesslanguage;
}

bool FindModelFolder(const std::string& model, std::string* folder) {
    // Never TESSDATA_PREFIX: the dialog keeps its spelling data there.
    const std::string candidates[] = {ExecutableFolder() + "/tessdata", OCROSCRIPT_SYSTEM_TESSDATA};
    for (const std::string& candidate : candidates) {
        if (HoldsModels(candidate, model)) {
            *folder = candidate;
            return true;
        }
    }
    return false;
}

bool RecognizePage(const std::string& image_path, const std::string& tesslanguage, Page* page,
                   std::string* error) {
    return RecognizePage(image_path, tesslanguage, DefaultReading(), page, error);
}

bool RecognizePage(const std::string& image_path, const std::string& tesslanguage,
                   const Reading& reading, Page* page, std::string* error) {
    const std::string model = ModelLanguage(tesslanguage);
    std::string folder;
    if (!FindModelFolder(model, &folder)) {
        *error = "ocroscript: ez da aurkitu '" + Printable(tesslanguage) +
                 "' hizkuntzaren eredua (" + Printable(model) + ".traineddata)";
        return false;
    }

    QuietStreams quiet;
    // Quiet at the source too (here and debug_file below): nothing to format for /dev/null.
    setMsgSeverity(L_SEVERITY_NONE);
    Pix* read = nullptr;
    int width = 0, height = 0, quality = 0;
    const ImageRead outcome = ReadPageImage(image_path, &read, &width, &height, &quality);
    PixPtr pix(read);
    if (outcome == ImageRead::kTooLarge) {
        *error = "ocroscript: irudia handiegia da: " + Printable(image_path) + " (" +
                 std::to_string(width) + "x" + std::to_string(height) + " pixel; gehienez " +
                 std::to_string(kMaxPagePixels / 1000000) + " milioi pixel)";
        return false;
    }
    if (!pix) {
        *error = "ocroscript: ezin da irudia irakurri: " + Printable(image_path);
        return false;
    }
    page->width = static_cast<int>(pixGetWidth(pix.get()));
    page->height = static_cast<int>(pixGetHeight(pix.get()));

    // Tesseract parses its numeric parameters with the C locale.
    std::setlocale(LC_ALL, "C");
    SerialiseOpenMp();
    tesseract::TessBaseAPI api;
    api.SetVariable("debug_file", "/dev/null");
    if (api.Init(folder.c_str(), model.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
        *error =
            "ocroscript: ezin da '" + Printable(tesslanguage) + "' hizkuntzaren eredua kargatu";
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
        large.reset(EnlargeImage(pix.get(), page->scale, reading.interpolation));
        if (!large) {
            *error = "ocroscript: ezin da irudia handitu: " + Printable(image_path);
            return false;
        }
        // The layout found on the scan is dropped with it.
        api.SetImage(large.get());
    }
    // What the recognizer reads, sharpened: the layout stays the one found on the unsharpened
    // image. Without memory for it, the page is read as it is.
    if (Sharpens(reading, quality)) {
        Pix* seen = large ? large.get() : pix.get();
        PixPtr gray(GrayOf(seen));
        if (gray)
            gray.reset(pixUnsharpMaskingGray(gray.get(), reading.sharpen_half_width,
                                             static_cast<l_float32>(reading.sharpen_fraction)));
        if (gray) {
            pixCopyResolution(gray.get(), seen);
            // Tesseract owns its input image.
            api.SetInputImage(gray.release());
        }
    }
    if (api.Recognize(nullptr) != 0) {
        *error = "ocroscript: ezin da irudiko testua ezagutu: " + Printable(image_path);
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
    // Enlarging small text read tiny clean text better but noisy copies at 75 to 100 dpi
    // worse, so it stays off (bench/reading.py measures it).
    return reading;
}

double ScaleFor(const Reading& reading, double x_height) {
    if (!(x_height > 0) || !(reading.target_x_height > 0) || x_height >= reading.small_x_height)
        return 1;
    return std::clamp(reading.target_x_height / x_height, 1.0, std::max(1.0, reading.max_scale));
}

Pix* EnlargeImage(Pix* pix, double scale, Interpolation interpolation) {
    PixPtr gray(GrayOf(pix));
    if (!gray) return nullptr;
    Pix* out =
        interpolation == Interpolation::kLanczos
            ? EnlargeLanczos(gray.get(), scale)
            : pixScaleGrayLI(gray.get(), static_cast<float>(scale), static_cast<float>(scale));
    if (out == nullptr) return nullptr;
    // Tesseract judges noise and text sizes by the resolution.
    const int xres = pixGetXRes(pix);
    const int yres = pixGetYRes(pix);
    if (xres > 0 && yres > 0)
        pixSetResolution(out, static_cast<int>(std::lround(xres * scale)),
                         static_cast<int>(std::lround(yres * scale)));
    return out;
}

bool Sharpens(const Reading& reading, int jpeg_quality) {
    return reading.sharpen_half_width > 0 && reading.sharpen_fraction > 0 &&
           (jpeg_quality == 0 || jpeg_quality >= reading.sharpen_min_quality);
}

void ScaleLinesBack(double scale, int width, int height, std::vector<Line>* lines) {
    for (Line& line : *lines) {
        // Outward, so the box still holds all of its ink.
        line.left = Clamp(static_cast<int>(std::floor(line.left / scale)), width);
        line.top = Clamp(static_cast<int>(std::floor(line.top / scale)), height);
        line.right = Clamp(static_cast<int>(std::ceil(line.right / scale)), width);
        line.bottom = Clamp(static_cast<int>(std::ceil(line.bottom / scale)), height);
        line.x_size = static_cast<float>(line.x_size / scale);
        line.x_descenders = static_cast<float>(line.x_descenders / scale);
        line.x_ascenders = static_cast<float>(line.x_ascenders / scale);
        line.baseline_left /= scale;
        line.text_height /= scale;
    }
}

void FitLines(Page* page) {
    std::vector<Line>& lines = page->lines;
    if (lines.empty()) return;
    JudgeTextHeights(lines);
    // Room above the ascenders for accents, below the baseline for descenders.
    for (Line& line : lines) {
        const double height = line.text_height;
        const int top = std::max(
            line.top, static_cast<int>(std::floor(BaselineHigh(line) - 1.15 * height - 1)));
        const int bottom = std::min(
            line.bottom, static_cast<int>(std::ceil(BaselineLow(line) + 0.5 * height + 1)));
        if (top < bottom) {
            line.top = top;
            line.bottom = bottom;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        for (size_t j = i + 1; j < lines.size(); ++j) Separate(lines[i], lines[j]);
    }
}

std::string FormatHocr(const Page& page) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << kHocrHeader
        << "<head>\n"
           "<title>Orrialdearen testua</title>\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\"/>\n"
           "<meta name=\"ocr-system\" content=\"ocroscript, tesseract "
        << tesseract::TessBaseAPI::Version()
        << "\"/>\n"
           "<meta name=\"ocr-capabilities\" content=\"ocr_page ocr_line\"/>\n"
           "<style type=\"text/css\">\n"
           "body { margin: 0; display: flow-root; container-type: inline-size; }\n"
           // The line ends between the lines stay, at no height, so that copied text keeps
           // its lines apart.
           "div.ocr_page { position: relative; width: "
        << page.width << "px; height: " << page.height
        << "px; white-space: pre-line; line-height: 0; transform-origin: 0 0;";
    // A browser that divides lengths fits the page to the window without a script.
    if (page.width > 0) {
        const std::string scale = "100cqw / " + std::to_string(page.width) + "px";
        out << " transform: scale(calc(" << scale << ")); margin-bottom: calc((" << scale
            << " - 1) * " << page.height << "px);";
    }
    out << " }\n"
           "span.ocr_line { position: absolute; white-space: pre; font-family: "
        << kFonts
        << "; font-kerning: none; font-variant-ligatures: none; transform-origin: 0 0; }\n";
    for (size_t i = 0; i < page.lines.size(); ++i) out << LineRule(page.lines[i], i + 1);
    out << "</style>\n"
           "<script type=\"text/javascript\">"
        << kScript
        << "</script>\n"
           "</head>\n"
           "<body>\n"
           "<div class=\"ocr_page\" id=\"page_1\" title=\"bbox 0 0 "
        << page.width << ' ' << page.height << "\">\n";
    for (size_t i = 0; i < page.lines.size(); ++i) {
        const Line& line = page.lines[i];
        out << "<span class=\"ocr_line\" id=\"line_" << i + 1 << "\" title=\"bbox " << line.left
            << ' ' << line.top << ' ' << line.right << ' ' << line.bottom;
        if (line.has_baseline) {
            // hOCR counts from the box's bottom left corner.
            out << "; baseline " << Decimal(line.baseline_slope, 3) << ' '
                << Decimal(line.baseline_left - line.bottom, 1);
        }
        if (line.x_size > 0) {
            out << "; x_size " << Decimal(line.x_size, 2) << "; x_descenders "
                << Decimal(line.x_descenders, 2) << "; x_ascenders "
                << Decimal(line.x_ascenders, 2);
        }
        out << "\">";
        for (size_t i = 0; i < line.words.size(); ++i) {
            if (i > 0) out << ' ';
            AppendEscaped(out, line.words[i]);
        }
        out << "</span>\n";
    }
    out << "</div>\n"
           "</body>\n"
           "</html>\n";
    return out.str();
}

bool Run(int argc, const char* const* argv, std::string* error) {
    Request request;
    if (!ParseArguments(argc, argv, &request, error)) return false;
    if (request.help) return WriteStdout(std::string(kUsage) + "\n", error);
    Page page;
    if (!RecognizePage(request.image, request.language, &page, error)) return false;
    return WriteStdout(FormatHocr(page), error);
}

}  // namespace ocroscript
