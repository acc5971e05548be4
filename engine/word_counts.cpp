// How common a language's words are, from the file beside its model.
#include "word_counts.h"

#include <cstdlib>
#include <fstream>

#include "letters.h"

namespace ocroscript {

bool WordCounts::Load(const std::string& path) {
    // Cleared before the open, so a failed reload leaves no old counts behind.
    counts_.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    for (std::string line; std::getline(file, line);) {
        const size_t tab = line.find('\t');
        if (tab == 0 || tab == std::string::npos) continue;
        char* end = nullptr;
        const long count = std::strtol(line.c_str() + tab + 1, &end, 10);
        // No digits leaves `end` at the start; an overflowing number saturates and fails the upper
        // bound, which also keeps the cast within int. "eta\t12x" still counts 12.
        if (end == line.c_str() + tab + 1 || count <= 0 || count > 1000000000) continue;
        // A repeated word keeps its last valid count; counts are not summed.
        counts_[line.substr(0, tab)] = static_cast<int>(count);
    }
    return true;
}

int WordCounts::Count(const std::string& word) const {
    const auto found = counts_.find(CoreOf(word));
    return found == counts_.end() ? 0 : found->second;
}

}  // namespace ocroscript
