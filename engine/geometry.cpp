// Line boxes and baselines: fitted to their text, turned and scaled back to the scan.
#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace ocroscript {

namespace {

int Clamp(int value, int high) { return value < 0 ? 0 : value > high ? high : value; }

// The baseline's highest and lowest point over the box (the box's bottom without one).
double BaselineHigh(const Line& line) {
    return std::min(BaselineAt(line, line.left), BaselineAt(line, line.right));
}

double BaselineLow(const Line& line) {
    return std::max(BaselineAt(line, line.left), BaselineAt(line, line.right));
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

}  // namespace

double BaselineAt(const Line& line, double x) {
    if (!line.has_baseline) return line.bottom;
    return line.baseline_left + line.baseline_slope * (x - line.left);
}

double BaselineMiddle(const Line& line) { return BaselineAt(line, (line.left + line.right) / 2.0); }

double TextHeight(const Line& line) {
    if (line.text_height > 0) return line.text_height;
    const double row = line.x_size - line.x_descenders;
    return row > 0 ? row : 0.75 * (line.bottom - line.top);
}

void TidyLines(Page* page) {
    std::vector<Line> kept;
    for (Line& line : page->lines) {
        if (line.words.empty()) continue;
        line.left = Clamp(line.left, page->width);
        line.right = Clamp(line.right, page->width);
        line.top = Clamp(line.top, page->height);
        line.bottom = Clamp(line.bottom, page->height);
        for (WordPlace& place : line.places) {
            place.left = Clamp(place.left, page->width);
            place.right = Clamp(place.right, page->width);
        }
        // On specks Tesseract fits baselines far outside the box.
        if (line.has_baseline &&
            (BaselineHigh(line) < line.top || BaselineLow(line) > line.bottom + 2))
            line.has_baseline = false;
        kept.push_back(std::move(line));
    }
    page->lines = std::move(kept);
}

void ScaleLinesBack(double scale, int width, int height, std::vector<Line>* lines) {
    for (Line& line : *lines) {
        // Outward, so the box still holds all of its ink.
        line.left = Clamp(static_cast<int>(std::floor(line.left / scale)), width);
        line.top = Clamp(static_cast<int>(std::floor(line.top / scale)), height);
        line.right = Clamp(static_cast<int>(std::ceil(line.right / scale)), width);
        line.bottom = Clamp(static_cast<int>(std::ceil(line.bottom / scale)), height);
        for (WordPlace& place : line.places) {
            place.left = Clamp(static_cast<int>(std::floor(place.left / scale)), width);
            place.right = Clamp(static_cast<int>(std::ceil(place.right / scale)), width);
        }
        line.x_size = static_cast<float>(line.x_size / scale);
        line.x_descenders = static_cast<float>(line.x_descenders / scale);
        line.x_ascenders = static_cast<float>(line.x_ascenders / scale);
        line.baseline_left /= scale;
        line.text_height /= scale;
    }
}

void RotateLinesBack(double degrees, int turned_width, int turned_height, int width, int height,
                     std::vector<Line>* lines) {
    // The turn undone about the turned image's centre, then the margin taken off.
    const double radians = degrees * M_PI / 180;
    const double cosine = std::cos(radians), sine = std::sin(radians);
    const double cx = turned_width / 2.0, cy = turned_height / 2.0;
    const double dx = (turned_width - width) / 2.0, dy = (turned_height - height) / 2.0;
    const auto back = [&](double x, double y, double* bx, double* by) {
        *bx = cx + (x - cx) * cosine + (y - cy) * sine - dx;
        *by = cy - (x - cx) * sine + (y - cy) * cosine - dy;
    };
    for (Line& line : *lines) {
        double xs[4], ys[4];
        back(line.left, line.top, &xs[0], &ys[0]);
        back(line.right, line.top, &xs[1], &ys[1]);
        back(line.left, line.bottom, &xs[2], &ys[2]);
        back(line.right, line.bottom, &xs[3], &ys[3]);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (line.has_baseline) {
            back(line.left, BaselineAt(line, line.left), &x1, &y1);
            back(line.right, BaselineAt(line, line.right), &x2, &y2);
        }
        // A word's place is where its stretch of the box turns to, at the box's middle.
        const double middle = (line.top + line.bottom) / 2.0;
        for (WordPlace& place : line.places) {
            double left_x = 0, right_x = 0, y = 0;
            back(place.left, middle, &left_x, &y);
            back(place.right, middle, &right_x, &y);
            place.left = Clamp(static_cast<int>(std::floor(left_x)), width);
            place.right = Clamp(static_cast<int>(std::ceil(right_x)), width);
        }
        // Outward, so the box still holds all of its ink.
        line.left = Clamp(static_cast<int>(std::floor(*std::min_element(xs, xs + 4))), width);
        line.right = Clamp(static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))), width);
        line.top = Clamp(static_cast<int>(std::floor(*std::min_element(ys, ys + 4))), height);
        line.bottom = Clamp(static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))), height);
        if (line.has_baseline && x2 - x1 > 0.5) {
            line.baseline_slope = (y2 - y1) / (x2 - x1);
            line.baseline_left = y1 + line.baseline_slope * (line.left - x1);
        } else {
            line.has_baseline = false;
        }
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

}  // namespace ocroscript
