// Where a page is cut across into bands: between lines, about equal ink, never across columns.
#include "cuts.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "pix_ptr.h"
#include "preparation.h"

namespace ocroscript {

namespace {

// Cuts go through rows of at most a thousandth of the page's width in ink (a speck of noise),
// in a white band at least this tall.
constexpr int kMinCutRows = 2;
constexpr int kCutRowInkPerWidth = 1000;
// A band holds at least half its even share of the ink and a few lines, or the page is not
// worth cutting.
constexpr double kMinBandShare = 0.5;
constexpr int kMinBandGaps = 3;
// Tesseract lays out the lines at a band's edge as it does on the page whole only with a few
// of the next band's lines beside them.
constexpr int kContextLines = 2;

// The ink's pixels in each row of a 1 bit image.
std::vector<int> InkPerRow(Pix* binary) {
    const int width = static_cast<int>(pixGetWidth(binary));
    const int height = static_cast<int>(pixGetHeight(binary));
    const int wpl = pixGetWpl(binary);
    const int full_words = width / 32;
    // Only the row's own pixels of its last word count.
    const l_uint32 last_mask = width % 32 ? ~0u << (32 - width % 32) : 0;
    std::vector<int> counts(static_cast<size_t>(height));
    const l_uint32* data = pixGetData(binary);
    for (int y = 0; y < height; ++y) {
        const l_uint32* row = data + static_cast<ptrdiff_t>(y) * wpl;
        int count = 0;
        for (int i = 0; i < full_words; ++i) count += __builtin_popcount(row[i]);
        if (last_mask) count += __builtin_popcount(row[full_words] & last_mask);
        counts[static_cast<size_t>(y)] = count;
    }
    return counts;
}

// A page with columns anywhere is not cut: a gap in the ink that runs down all of this many
// lines in a row, and is this share of the ink's width, is a gutter (word spaces do not line
// up so).
constexpr int kColumnStripLines = 6;
constexpr double kMinGutter = 0.015;

// Whether the ink of rows `top` to `bottom` (exclusive) has a gap that runs down all of them,
// at least `kMinGutter` of the ink's width wide: columns, or a table.
bool HasGutter(Pix* binary, int top, int bottom) {
    const int width = static_cast<int>(pixGetWidth(binary));
    const int wpl = pixGetWpl(binary);
    // A column is inked when any of the rows has ink in it.
    std::vector<l_uint32> any(static_cast<size_t>(wpl), 0);
    const l_uint32* data = pixGetData(binary);
    for (int y = top; y < bottom; ++y) {
        const l_uint32* row = data + static_cast<ptrdiff_t>(y) * wpl;
        for (int i = 0; i < wpl; ++i) any[static_cast<size_t>(i)] |= row[i];
    }
    const auto inked = [&any](int x) { return GET_DATA_BIT(any.data(), x) != 0; };
    int first = 0, last = width - 1;
    while (first < width && !inked(first)) ++first;
    while (last > first && !inked(last)) --last;
    if (first >= last) return false;
    int widest = 0, run = 0;
    for (int x = first; x <= last; ++x) {
        run = inked(x) ? 0 : run + 1;
        widest = std::max(widest, run);
    }
    return widest >= 2 && widest >= kMinGutter * (last - first + 1);
}

// Whether the page has columns (or a table, or a picture beside its text) anywhere: a cut
// across them would put the top of the next column before the rest of this one.
bool HasColumns(Pix* binary, const std::vector<int>& rows, int speck) {
    // The runs of inked rows: lines, or lines of columns side by side.
    std::vector<std::pair<int, int>> lines;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        if (rows[static_cast<size_t>(y)] <= speck) continue;
        if (lines.empty() || lines.back().second < y) lines.emplace_back(y, y + 1);
        lines.back().second = y + 1;
    }
    if (lines.empty()) return false;
    const size_t strip = std::min<size_t>(kColumnStripLines, lines.size());
    for (size_t i = 0; i + strip <= lines.size(); ++i)
        if (HasGutter(binary, lines[i].first, lines[i + strip - 1].second)) return true;
    return false;
}

}  // namespace

std::vector<Cut> FindCuts(Pix* pix, int bands, int* ink_top, int* ink_bottom) {
    std::vector<Cut> cuts;
    if (bands < 2) return cuts;
    PixPtr converted;
    Pix* gray = ReadOnlyGray(pix, &converted);
    PixPtr binary = gray ? InkOf(gray) : nullptr;
    if (!binary) return cuts;
    const int width = static_cast<int>(pixGetWidth(binary.get()));
    const int height = static_cast<int>(pixGetHeight(binary.get()));
    const std::vector<int> rows = InkPerRow(binary.get());
    // above[y]: the ink above row y.
    std::vector<long long> above(rows.size() + 1, 0);
    for (size_t y = 0; y < rows.size(); ++y) above[y + 1] = above[y] + rows[y];
    const long long total = above.back();
    const int speck = width / kCutRowInkPerWidth;
    if (total == 0 || HasColumns(binary.get(), rows, speck)) return cuts;
    *ink_top = 0;
    while (rows[static_cast<size_t>(*ink_top)] == 0) ++*ink_top;
    *ink_bottom = height;
    while (rows[static_cast<size_t>(*ink_bottom - 1)] == 0) --*ink_bottom;
    // Every white band's cleanest row, the middle one of a run of equals.
    std::vector<int> candidates;
    for (int y = 0; y < height;) {
        if (rows[static_cast<size_t>(y)] > speck) {
            ++y;
            continue;
        }
        int end = y;
        while (end < height && rows[static_cast<size_t>(end)] <= speck) ++end;
        // Only white between lines: not the margins above the first and below the last.
        if (end - y >= kMinCutRows && above[static_cast<size_t>(y)] > 0 &&
            above[static_cast<size_t>(end)] < total) {
            const int least = *std::min_element(rows.begin() + y, rows.begin() + end);
            int first = y;
            while (rows[static_cast<size_t>(first)] != least) ++first;
            int last = first;
            while (last + 1 < end && rows[static_cast<size_t>(last + 1)] == least) ++last;
            candidates.push_back((first + last) / 2);
        }
        y = end;
    }
    const double share = static_cast<double>(total) / bands;
    int previous = 0;
    size_t previous_index = 0;
    for (int k = 1; k < bands; ++k) {
        // The candidate nearest the even share that leaves both sides theirs.
        const double target = share * k;
        int best = -1;
        size_t best_index = 0;
        double best_distance = 0;
        for (size_t i = 0; i < candidates.size(); ++i) {
            const int y = candidates[i];
            if (y <= previous) continue;
            const double before = static_cast<double>(above[static_cast<size_t>(y)]);
            // The gaps between lines on either side of it, in its band and those below.
            const size_t gaps_above = k == 1 ? i : i - previous_index - 1;
            const size_t gaps_below = candidates.size() - i - 1;
            if (gaps_above < kMinBandGaps + kContextLines ||
                gaps_below < static_cast<size_t>((kMinBandGaps + kContextLines) * (bands - k)) ||
                before - static_cast<double>(above[static_cast<size_t>(previous)]) <
                    kMinBandShare * share ||
                static_cast<double>(total) - before < kMinBandShare * share * (bands - k))
                continue;
            const double distance = std::abs(before - target);
            if (best >= 0 && distance >= best_distance) continue;
            best = y;
            best_index = i;
            best_distance = distance;
        }
        if (best < 0) break;
        cuts.push_back(
            {best, candidates[best_index - kContextLines], candidates[best_index + kContextLines]});
        previous = best;
        previous_index = best_index;
    }
    return cuts;
}

}  // namespace ocroscript
