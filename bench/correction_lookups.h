// Counts the lexicon's look-ups, the dialog's included: the targets that include this are linked
// with --wrap on Hunspell::spell, so every call in the program passes through the counter.
#ifndef ZALDORIN_CORRECTION_LOOKUPS_H
#define ZALDORIN_CORRECTION_LOOKUPS_H

#include <chrono>
#include <cstddef>
#include <vector>

namespace correction_bench {

// Look-ups since the caller last set it to 0.
size_t& Lookups();

// When set, the moment each look-up returns is appended: how long a search with a smaller
// budget would have run, since up to its budget it does exactly the same work.
std::vector<std::chrono::steady_clock::time_point>*& Stamps();

}  // namespace correction_bench

#endif
