// A recognised word's letters, as two readings of a word are compared by them.
#include "letters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine_test {
namespace {

TEST(LettersTest, CountsLettersAndDigitsAndComparesThemByCodePoint) {
    struct Case {
        const char* a;
        const char* b;
        int letters_a;
        int distance;
    };
    const std::vector<Case> cases = {
        {"\xe2\x80\x9chash", "hash", 4, 0},  // a quote read beside it
        {"d\xc3\xa0", "da", 2, 1},           // an accent is one letter, not two bytes
        {"egjn", "egin", 4, 1},
        {"Karbon14,", "KADA", 8, 7},
        {"ba", "bada,", 2, 2},
        {"\xc3\xb1\xc3\xa7\xc3\xbc", "nc", 3, 3},  // Basque letters outside ASCII
        {"\xe2\x80\x94", "", 0, 0},                // a dash has none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(ocroscript::Letters(c.a), c.letters_a);
        EXPECT_EQ(
            ocroscript::LetterDistance(ocroscript::LettersOf(c.a), ocroscript::LettersOf(c.b)),
            c.distance);
    }
}

}  // namespace
}  // namespace engine_test
