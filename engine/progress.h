// What the engine tells of a run apart from its page, and the dialog reads.
#pragma once

namespace ocroscript {

// The environment variable that names a file for the run's progress: a line "READ/PAGES" as
// each page has been read, apart from the document and the error line.
inline constexpr char kProgressVariable[] = "OCROSCRIPT_PROGRESS";

}  // namespace ocroscript
