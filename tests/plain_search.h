// The correction search exactly as first written: every start offset, every entry, recursion
// right of the inserted text; no memory and no budget. The oracle of the fast search's test and
// the baseline of its benchmark. It stops at a step limit or a time limit, whichever comes first.
#ifndef ZALDORIN_PLAIN_SEARCH_H
#define ZALDORIN_PLAIN_SEARCH_H

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_set>

#include "spelling.h"

class PlainSearch {
  public:
    using Clock = std::chrono::steady_clock;

    PlainSearch(const spelling::Table& reps, const spelling::Lexicon& lexicon, size_t stepLimit,
                Clock::duration timeLimit = Clock::duration::max())
        : reps(reps),
          lexicon(lexicon),
          stepLimit(stepLimit),
          deadline(timeLimit == Clock::duration::max() ? Clock::time_point::max()
                                                       : Clock::now() + timeLimit) {}

    bool Run(const std::string& word, size_t pos, std::string& found) {
        if (word.size() < pos || CutOff()) return false;
        if (++steps > stepLimit || Clock::now() > deadline) {
            cutOff = true;
            return false;
        }
        for (const auto& entry : reps) {
            const size_t non = word.find(entry.first, pos);
            if (non == std::string::npos) continue;
            const std::string berria =
                word.substr(0, non) + entry.second + word.substr(non + entry.first.size());
            offered.insert(berria);
            if (lexicon(berria)) {
                found = berria;
                // The fast search looks each distinct candidate up once: what it needs.
                needed = offered.size();
                return true;
            }
            if (Run(berria, non + entry.second.size(), found)) return true;
        }
        return Run(word, pos + 1, found);
    }

    // Stopped at the step or time limit: the result says nothing.
    bool CutOff() const { return cutOff; }
    // Distinct candidates offered to the lexicon, which the fast search offers in the same
    // order, once each.
    size_t Distinct() const { return offered.size(); }
    // Distinct candidates up to the one accepted; 0 when none was.
    size_t Needed() const { return needed; }

  private:
    const spelling::Table& reps;
    const spelling::Lexicon& lexicon;
    const size_t stepLimit;
    const Clock::time_point deadline;
    size_t steps = 0;
    bool cutOff = false;
    size_t needed = 0;
    std::unordered_set<std::string> offered;
};

#endif
