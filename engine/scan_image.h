// The scan shown beneath a page's text: the user's own PNG or JPEG file by its address, so
// nothing is copied; any other page (a PDF's, a TIFF's) as a JPEG made smaller, in the page.
#pragma once

#include <string>

struct Pix;

namespace ocroscript {

// The resolution and JPEG quality a page's own JPEG is made at (a coarser scan keeps its
// resolution): legible, and a book's pages within a few megabytes.
constexpr int kScanDpi = 110;
constexpr int kScanQuality = 55;

// Whether the file at `path` is a PNG or a JPEG, which a browser shows as it is.
bool ShownAsItIs(const std::string& path);

// The file's address ("file:///..."), its path made absolute and its bytes escaped as an
// address needs; empty when the path cannot be made absolute.
std::string FileAddress(const std::string& path);

// The page as a JPEG at kScanDpi, as a "data:" address; empty when it cannot be made.
std::string EmbeddedScan(Pix* pix);

}  // namespace ocroscript
