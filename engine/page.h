// A recognised page: its size and its text lines, in the scan's pixels.
#pragma once

#include <string>
#include <vector>

namespace ocroscript {

// How much of a reading the recognizer's word list accepts: its words and letters, and those
// of the words it found in the list.
struct ReadingScore {
    int words = 0;
    int letters = 0;
    int known_words = 0;
    int known_letters = 0;
    // The letters weighed by how sure the recognizer was of their words (0 to 1).
    double sure_letters = 0;
    ReadingScore& operator+=(const ReadingScore& other) {
        words += other.words;
        letters += other.letters;
        known_words += other.known_words;
        known_letters += other.known_letters;
        sure_letters += other.sure_letters;
        return *this;
    }
    // The share of the letters that are in known words; 0 for a page without any.
    double KnownShare() const {
        return letters > 0 ? static_cast<double>(known_letters) / letters : 0;
    }
};

// Where a word lies along its line, in page pixels, its letters (and digits), whether the
// recognizer's word list knows it, and how sure the recognizer was of it.
struct WordPlace {
    int left = 0;
    int right = 0;
    int letters = 0;
    bool known = false;
    // How sure the recognizer was of the word, 0 to 1.
    float sureness = 0;
};

// One recognised text line, in page pixels (left, top, right, bottom).
struct Line {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::vector<std::string> words;
    // Each word's place, in the order of `words`; none for a line whose words were not placed.
    std::vector<WordPlace> places = {};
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
    // What the word list accepts of the line's words.
    ReadingScore score = {};
};

// What a page's gray shows of its paper and ink: the paper's level (the median of what a
// closing leaves of the page), how much that level varies across the page (its 10th to 90th
// percentile), and the ink's level (the darkest pixels').
struct PageLevels {
    double paper = 255;
    double paper_spread = 0;
    double ink = 0;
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
    // How sharp its ink's edges are, judged with the x-height (EdgeSteepness; 0: not measured).
    double steepness = 0;
    // The page's levels, and whether its background was normalised and its contrast stretched.
    PageLevels levels;
    bool background_normalised = false;
    bool contrast_stretched = false;
    // How far the page was turned to straighten its lines before it was read, in degrees,
    // and in how many bands, top to bottom, it was read.
    double deskewed = 0;
    int bands = 1;
    // What the word list accepts of the reading kept, and whether that is the second, plain
    // reading (the first was unsure).
    ReadingScore score = {};
    bool read_again = false;
    bool plain_kept = false;
    // A page of a document that was not read: the note that stands in its place.
    std::string note;
    // The address of the page's scan, shown beneath its text on demand (scan_image.h); empty:
    // none.
    std::string scan;
};

}  // namespace ocroscript
