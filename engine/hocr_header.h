// The first four lines of the hOCR page that ocroscript prints, line ends included. The dialog
// repairs this header by line position before it parses the page: line 1 lacks the closing
// quote of the public identifier, line 2 the opening quote of the system identifier, and line 3
// is the namespaced root tag exactly. Change it and the repair no longer fits.
#pragma once

namespace ocroscript {

inline constexpr char kHocrHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\n"
    "    http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n";

}  // namespace ocroscript
