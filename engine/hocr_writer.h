// The hOCR document ocroscript prints: the header the dialog repairs (hocr_header.h), a
// stylesheet that sets every line (by its id) at the size and place of its text, the page
// script, and the lines with their boxes, baselines and row attributes.
#pragma once

#include <string>
#include <vector>

#include "page.h"

namespace ocroscript {

// The dialog relies on the exact layout of the document's first four lines.
std::string FormatHocr(const Page& page);
// A document: its pages one below the other, in order, each the size of its scan; a page with
// a note shows the note instead, as a band the width of the pages around it. `title` is the
// page's title (the scanned file's name), as text.
std::string FormatHocr(const std::vector<Page>& pages,
                       const std::string& title = "Orrialdearen testua");

}  // namespace ocroscript
