// A recognised word's letters, as two readings of a word are compared by them.
#include "letters.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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
        EXPECT_EQ(ocroscript::LetterCount(c.a), c.letters_a);
        EXPECT_EQ(
            ocroscript::LetterDistance(ocroscript::LettersOf(c.a), ocroscript::LettersOf(c.b)),
            c.distance);
    }
}

// The LSTM reads a speck over a vowel as one of French's accents; Basque's own letters and
// Spanish accents stay.
TEST(LettersTest, TakesOffOnlyTheAccentsOfFrenchVowels) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Txikitù", "Txikitu"},                      // a grave accent
        {"aldërantzikatuta.", "alderantzikatuta."},  // a diaeresis, the full stop kept
        {"ÊTÎE", "ETIE"},                            // capitals
        {"Mañïatza", "Mañiatza"},                    // ñ stays
        {"café", ""},                                // é is Spanish too
        {"Güeñes", ""},                              // ü and ñ are Basque
        {"etxea", ""},                               // nothing to take off
    };
    for (const auto& [word, plain] : cases) {
        SCOPED_TRACE(word);
        EXPECT_EQ(ocroscript::WithoutFrenchAccents(word), plain);
    }
}

// Acute accents come off vowels only: ñ and ü are Basque letters.
TEST(LettersTest, TakesOffTheAcuteAccentsOfVowels) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"eskurágarri", "eskuragarri"},
        {"ÉTÍÓÚ,", "ETIOU,"},
        {"Ibáñez", "Ibañez"},
        {"Güeñes", ""},
        {"Txikitù", ""},  // a French accent is no acute one
    };
    for (const auto& [word, plain] : cases) {
        SCOPED_TRACE(word);
        EXPECT_EQ(ocroscript::WithoutAcuteAccents(word), plain);
    }
    const auto accepts = [](const std::string& letters) { return letters == "honetan"; };
    EXPECT_EQ(ocroscript::PlainAcuteVowels("honétan.", accepts), "honetan.");
    EXPECT_EQ(ocroscript::PlainAcuteVowels("José", accepts), "");
    EXPECT_EQ(ocroscript::PlainAcuteVowels("é", [](const std::string&) { return true; }), "");
}

// A word read with those accents is taken plain only where its plain letters are accepted;
// a single letter never.
TEST(LettersTest, TakesAWordPlainOnlyWhereItsPlainLettersAreAccepted) {
    const auto accepts = [](const std::string& letters) {
        return letters == "Txikitu" || letters == "a" || letters == "US";
    };
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Txikitù,", "Txikitu,"},  // the punctuation around it kept
        {"Irène", ""},             // not accepted as "Irene"
        {"à", ""},                 // one letter
        {"ÛS", "US"},              // two letters are a word
        {"Txikitu", ""},           // nothing to take off
    };
    for (const auto& [read, plain] : cases) {
        SCOPED_TRACE(read);
        EXPECT_EQ(ocroscript::PlainFrenchVowels(read, accepts), plain);
    }
}

// However a book prints an apostrophe, and however many the LSTM reads there, it is one.
TEST(LettersTest, ReadsEveryApostropheAsOneStraightOne) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"c\xe2\x80\x99\xc3\xa9tait", "c'\xc3\xa9tait"},  // ’ in a word
        {"d\xe2\x80\x99'avoir", "d'avoir"},               // two read for one
        {"s'''est", "s'est"},
        {"\xe2\x80\x98hitza\xe2\x80\x99", "'hitza'"},  // quotes around a word stay
        {"hitza''", "hitza''"},                        // '' closing a quotation stays two
        {"''hitza", "''hitza"},
        {"l\xca\xbc"
         "aita",
         "l'aita"},
        {"etxea", "etxea"},
    };
    for (const auto& [read, straight] : cases) {
        SCOPED_TRACE(read);
        EXPECT_EQ(ocroscript::StraightApostrophes(read), straight);
    }
}

}  // namespace
}  // namespace engine_test
