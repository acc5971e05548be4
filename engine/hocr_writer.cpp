#include "hocr_writer.h"

#include <tesseract/baseapi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string_view>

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

}  // namespace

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
           "<script type=\"text/javascript\">\n"
        << kPageScript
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

}  // namespace ocroscript
