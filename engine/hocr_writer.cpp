// The hOCR page: header, stylesheet, script, and every page's lines with their boxes.
#include "hocr_writer.h"

#include <tesseract/baseapi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "font_metrics.h"
#include "geometry.h"
#include "hocr_header.h"
#include "page_script.h"

namespace ocroscript {

namespace {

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

// The size a note's band takes: the width of the nearest page read, or of an A4 page at
// 300 dpi, and an eighth of it in height.
void NoteSize(const std::vector<Page>& pages, size_t index, int* width, int* height) {
    *width = 2480;
    for (size_t distance = 1; distance < pages.size(); ++distance) {
        const Page* near = nullptr;
        if (index >= distance && pages[index - distance].note.empty())
            near = &pages[index - distance];
        else if (index + distance < pages.size() && pages[index + distance].note.empty())
            near = &pages[index + distance];
        if (near && near->width > 0) {
            *width = near->width;
            break;
        }
    }
    *height = std::max(1, *width / 8);
}

}  // namespace

std::string FormatHocr(const Page& page) { return FormatHocr(std::vector<Page>{page}); }

std::string FormatHocr(const std::vector<Page>& pages, const std::string& title) {
    std::vector<std::pair<int, int>> sizes;
    for (size_t p = 0; p < pages.size(); ++p) {
        int width = pages[p].width, height = pages[p].height;
        if (!pages[p].note.empty()) NoteSize(pages, p, &width, &height);
        sizes.emplace_back(width, height);
    }
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << kHocrHeader << "<head>\n<title>";
    AppendEscaped(out, title);
    out << "</title>\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\"/>\n"
           "<meta name=\"ocr-system\" content=\"ocroscript, tesseract "
        << tesseract::TessBaseAPI::Version()
        << "\"/>\n"
           "<meta name=\"ocr-capabilities\" content=\"ocr_page ocr_line\"/>\n"
           "<style type=\"text/css\">\n"
           "body { margin: 0; display: flow-root; container-type: inline-size; "
           "background: #ccc; }\n"
           // The line ends between the lines stay, at no height, so that copied text keeps
           // its lines apart.
           "div.ocr_page { position: relative; white-space: pre-line; line-height: 0; "
           "transform-origin: 0 0; background: #fff; }\n"
           "span.ocr_line { position: absolute; white-space: pre; font-family: "
        << kFonts
        << "; font-kerning: none; font-variant-ligatures: none; transform-origin: 0 0; }\n"
           "p.ocr_note { margin: 0; padding: 0 4%; line-height: 1.3; font-family: "
        << kFonts
        << "; }\n"
           // The scan beneath the lines, on demand (the page script's "i" and button): the
           // text stays over it, faint, where it can be selected and compared with its print.
           "img.ocr_scan, p.ocr_scan { display: none; position: absolute; left: 0; top: 0; "
           "width: 100%; height: 100%; margin: 0; }\n"
           "body.irudia img.ocr_scan { display: block; }\n"
           "body.irudia p.ocr_scan { display: block; box-sizing: border-box; padding: 2% 4%; "
           "line-height: 1.3; background: #fff3c4; font-family: "
        << kFonts
        << "; }\n"
           "body.irudia span.ocr_line { color: rgba(190, 0, 0, 0.55); }\n"
           "body.irudia span.ocr_line:hover { color: #b00; background: rgba(255, 255, 255, "
           "0.85); outline: 2px solid rgba(190, 0, 0, 0.6); }\n"
           "#irudia { position: fixed; right: 8px; top: 8px; z-index: 1; font: 14px sans-serif; "
           "padding: 4px 10px; opacity: 0.85; }\n"
           // One sheet for each page, fitted to it, without the button or the grey between.
           "@media print {\n"
           "@page { margin: 0; }\n"
           "body { background: #fff; }\n"
           "#irudia { display: none; }\n"
           "div.ocr_page { break-after: page; break-inside: avoid; }\n"
           "}\n";
    std::ostringstream print;
    print.imbue(std::locale::classic());
    for (size_t p = 0; p < pages.size(); ++p) {
        const auto [width, height] = sizes[p];
        // Printed at the sheet's size: zoomed, which the sheets' breaks see, not transformed.
        if (width > 0 && height > 0)
            print << "#page_" << p + 1 << " { transform: none !important; margin: 0 !important; "
                  << "zoom: min(100vw / " << width << "px, 100vh / " << height << "px); }\n";
        out << "#page_" << p + 1 << " { width: " << width << "px; height: " << height << "px;";
        // A browser that divides lengths fits the page to the window without a script.
        if (width > 0) {
            const std::string scale = "100cqw / " + std::to_string(width) + "px";
            // A strip of the body's grey between the pages, as between sheets.
            out << " transform: scale(calc(" << scale << ")); margin-bottom: calc((" << scale
                << " - 1) * " << height << "px + " << kPageGap << "px);";
        }
        if (!pages[p].note.empty()) {
            // Set at a size that reads well once the band is fitted to the window.
            out << " font-size: " << std::max(1, width / 40)
                << "px; display: flex; align-items: center; background: #fff3c4;";
        }
        out << " }\n";
    }
    out << "@media print {\n" << print.str() << "}\n";
    size_t number = 0;
    for (const Page& page : pages) {
        for (const Line& line : page.lines) out << LineRule(line, ++number);
    }
    out << "</style>\n"
           "<script type=\"text/javascript\">\n"
        << kPageScript
        << "</script>\n"
           "</head>\n"
           // The recognised text is Basque, for screen readers, translators and hyphenation.
           "<body lang=\"eu\" xml:lang=\"eu\">\n";
    number = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        const Page& page = pages[p];
        out << "<div class=\"ocr_page\" id=\"page_" << p + 1 << "\" title=\"bbox 0 0 "
            << sizes[p].first << ' ' << sizes[p].second << "\">\n";
        if (!page.scan.empty()) {
            out << "<img class=\"ocr_scan\" alt=\"\" src=\"";
            AppendEscaped(out, page.scan);
            out << "\"/>\n";
        }
        if (!page.note.empty()) {
            out << "<p class=\"ocr_note\">";
            AppendEscaped(out, page.note);
            out << "</p>\n";
        }
        for (const Line& line : page.lines) {
            out << "<span class=\"ocr_line\" id=\"line_" << ++number << "\" title=\"bbox "
                << line.left << ' ' << line.top << ' ' << line.right << ' ' << line.bottom;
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
        out << "</div>\n";
    }
    out << "</body>\n"
           "</html>\n";
    return out.str();
}

}  // namespace ocroscript
