// How often words occur in text of a model's language.
#pragma once

#include <string>
#include <unordered_map>

namespace ocroscript {

// Counts of words, read from a file beside the model: a line is a word, a tab and its count.
class WordCounts {
  public:
    // False when the file cannot be opened; the counts are then empty. Malformed lines are
    // skipped.
    bool Load(const std::string& path);

    // How often `word` occurs, the ASCII punctuation at its ends left off; 0 for a word not
    // counted.
    int Count(const std::string& word) const;

    bool Empty() const { return counts_.empty(); }

  private:
    std::unordered_map<std::string, int> counts_;
};

}  // namespace ocroscript
