// The limits a document and its pages are held to, which the messages name.
#pragma once

namespace ocroscript {

// The most pixels a page may have. An A3 page scanned at 600 dpi (70 million) reads; far
// beyond it, memory runs out before the text is read.
constexpr long long kMaxPagePixels = 100'000'000;

// The most pages a document may have: a thick book, which at a few seconds a page already
// takes an hour or more.
constexpr int kMaxDocumentPages = 1000;

}  // namespace ocroscript
