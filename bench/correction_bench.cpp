// Cost of the spelling correction per rejected word, side by side in one run: the program's
// CorrectToken (cached, with its look-up budget), the plain exhaustive search it replaced (no
// caches, no budget, cut off after a wall-clock limit per word) and Hunspell's suggest().
//
//   bash bench/correction.sh [BUILD_DIR]        (default build; builds and runs this)
//
// or directly, with DIR/tessdata holding the Basque lexicon as the build makes it (the tables
// are loaded in turn):
//
//   TESSDATA_PREFIX=DIR correction_bench [--cutoff S] [--runs N] PAGE TABLE STRESS_TABLE
//       PATHOLOGICAL_TABLE
//
// PAGE is real engine output of a degraded page (bench/pages); TABLE the shipped table;
// STRESS_TABLE a bigger table (tools/generic-confusions.dic) that shows how the budget fares
// when many entries match; PATHOLOGICAL_TABLE entries that feed each other (bench/data).
// Times are medians of --runs runs (default 5; the plain search and suggest() run once when
// slower than a second). Look-ups are the searches' calls of the lexicon.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <hunspell.hxx>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plain_search.h"
#include "spelling.h"
#include "test_files.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Options {
    double cutoff = 5;
    int runs = 5;
};

// Budgets at which the dialog's time per word is reported.
const size_t kBudgets[] = {5, 10, 16, 20, 24, 32, 50, 100, 200, 500};

struct Row {
    std::string word;
    // The dialog's time had its budget been kBudgets[i]: until that many look-ups returned.
    std::vector<double> msAtBudget;
    std::string dialogResult;  // empty: left as it was
    size_t dialogLookups = 0;
    double dialogMs = 0;
    std::string plainResult;
    bool plainTimedOut = false;
    size_t plainLookups = 0, plainDistinct = 0, plainNeeded = 0;
    double plainMs = 0;
    size_t suggestions = 0;
    std::string firstSuggestion;
    double suggestMs = 0;
};

// The lexicon and the table under measurement; every look-up either search makes is counted,
// and its moment kept when asked for: how long a search with a smaller budget would have run,
// since up to its budget it does exactly the same work.
struct Speller {
    std::unique_ptr<Hunspell> hunspell;
    spelling::Table reps;
    size_t lookups = 0;
    std::vector<Clock::time_point>* stamps = nullptr;
    const spelling::Lexicon lexicon = [this](const std::string& word) {
        ++lookups;
        const bool accepted = hunspell->spell(word);
        if (stamps != nullptr) stamps->push_back(Clock::now());
        return accepted;
    };
};

Row Measure(Speller& speller, const std::string& word, const Options& options) {
    Row row;
    row.word = word;
    std::vector<double> times;
    std::vector<std::vector<double>> atBudget(std::size(kBudgets));
    std::vector<Clock::time_point> stamps;
    for (int run = 0; run < options.runs; ++run) {
        std::string corrected;
        stamps.clear();
        stamps.reserve(spelling::kMaxLexiconLookupsPerWord + 1);
        speller.lookups = 0;
        speller.stamps = &stamps;
        const auto start = Clock::now();
        const bool found =
            spelling::CorrectToken(word, 0, speller.reps, speller.lexicon, corrected);
        const auto end = Clock::now();
        speller.stamps = nullptr;
        times.push_back(Ms(end - start));
        for (size_t i = 0; i < std::size(kBudgets); ++i)
            atBudget[i].push_back(
                Ms((kBudgets[i] < stamps.size() ? stamps[kBudgets[i] - 1] : end) - start));
        row.dialogLookups = speller.lookups;
        row.dialogResult = found ? corrected : "";
    }
    row.dialogMs = Median(times);
    for (const std::vector<double>& values : atBudget) row.msAtBudget.push_back(Median(values));

    times.clear();
    for (int run = 0; run < options.runs; ++run) {
        PlainSearch plain(speller.reps, speller.lexicon, SIZE_MAX,
                          std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(options.cutoff)));
        std::string found;
        speller.lookups = 0;
        const auto start = Clock::now();
        const bool ok = plain.Run(word, 0, found);
        times.push_back(Ms(Clock::now() - start));
        row.plainLookups = speller.lookups;
        row.plainDistinct = plain.Distinct();
        row.plainTimedOut = plain.CutOff();
        row.plainNeeded = plain.Needed();
        row.plainResult = ok ? found : "";
        if (plain.CutOff() || times.back() > 1000) break;
    }
    row.plainMs = Median(times);

    times.clear();
    for (int run = 0; run < options.runs; ++run) {
        const auto start = Clock::now();
        const std::vector<std::string> suggestions = speller.hunspell->suggest(word);
        times.push_back(Ms(Clock::now() - start));
        row.suggestions = suggestions.size();
        row.firstSuggestion = suggestions.empty() ? "" : suggestions[0];
        if (times.back() > 1000) break;
    }
    row.suggestMs = Median(times);
    return row;
}

std::string Shown(const std::string& text, size_t width) {
    if (text.empty()) return "-";
    return text.size() <= width ? text : text.substr(0, width - 2) + "..";
}

std::string PlainTime(const Row& row, const Options& options) {
    char text[32];
    if (row.plainTimedOut)
        snprintf(text, sizeof text, "> %g s", options.cutoff);
    else
        snprintf(text, sizeof text, "%.3f", row.plainMs);
    return text;
}

void PrintRows(const std::vector<Row>& rows, const Options& options) {
    printf("  %-24s | %-16s %7s %9s | %-16s %9s %9s %10s | %-16s %9s\n", "word", "dialog",
           "lookups", "ms", "plain search", "lookups", "distinct", "ms", "suggest() 1st", "ms");
    for (const Row& row : rows) {
        printf("  %-24s | %-16s %7zu %9.3f | %-16s %9zu %9zu %10s | %-16s %9.3f\n",
               Shown(row.word, 24).c_str(), Shown(row.dialogResult, 16).c_str(), row.dialogLookups,
               row.dialogMs, row.plainTimedOut ? "(cut off)" : Shown(row.plainResult, 16).c_str(),
               row.plainLookups, row.plainDistinct, PlainTime(row, options).c_str(),
               Shown(row.firstSuggestion, 16).c_str(), row.suggestMs);
    }
}

// The dialog's time per word for smaller budgets, each word's or only the group's worst.
void PrintBudgets(const std::vector<Row>& rows, bool eachWord) {
    printf("  dialog ms per word had the budget been:\n  %-24s", "budget");
    for (size_t budget : kBudgets) printf(" %8zu", budget);
    printf("\n");
    std::vector<double> worst(std::size(kBudgets), 0);
    for (const Row& row : rows) {
        for (size_t i = 0; i < std::size(kBudgets); ++i)
            worst[i] = std::max(worst[i], row.msAtBudget[i]);
        if (!eachWord) continue;
        printf("  %-24s", Shown(row.word, 24).c_str());
        for (double ms : row.msAtBudget) printf(" %8.2f", ms);
        printf("\n");
    }
    printf("  %-24s", "worst word");
    for (double ms : worst) printf(" %8.2f", ms);
    printf("\n");
    size_t largest = 0;
    for (size_t i = 0; i < std::size(kBudgets); ++i)
        if (worst[i] <= 200) largest = kBudgets[i];
    printf("  largest budget listed whose worst word stays within 200 ms: %zu\n", largest);
}

void PrintSummary(const std::vector<Row>& rows, const Options& options) {
    if (rows.empty()) return;
    double dialogTotal = 0, plainTotal = 0, suggestTotal = 0, dialogMax = 0, plainMax = 0,
           suggestMax = 0;
    size_t dialogLookups = 0, plainLookups = 0, dialogLookupsMax = 0, plainLookupsMax = 0;
    size_t cutOff = 0, lost = 0, differ = 0, atBudget = 0, neededMax = 0;
    for (const Row& row : rows) {
        dialogTotal += row.dialogMs;
        plainTotal += row.plainMs;
        suggestTotal += row.suggestMs;
        dialogMax = std::max(dialogMax, row.dialogMs);
        plainMax = std::max(plainMax, row.plainMs);
        suggestMax = std::max(suggestMax, row.suggestMs);
        dialogLookups += row.dialogLookups;
        plainLookups += row.plainLookups;
        dialogLookupsMax = std::max(dialogLookupsMax, row.dialogLookups);
        plainLookupsMax = std::max(plainLookupsMax, row.plainLookups);
        atBudget += row.dialogLookups >= spelling::kMaxLexiconLookupsPerWord;
        if (row.plainTimedOut) {
            ++cutOff;
            continue;
        }
        neededMax = std::max(neededMax, row.plainNeeded);
        if (!row.plainResult.empty() && row.dialogResult.empty()) ++lost;
        if (!row.dialogResult.empty() && row.dialogResult != row.plainResult) ++differ;
    }
    const double n = double(rows.size());
    printf("  %zu rejected words; per word mean / max:\n", rows.size());
    printf("    dialog      %9.3f / %9.3f ms, %8.1f / %zu look-ups (%zu at the budget of %zu)\n",
           dialogTotal / n, dialogMax, dialogLookups / n, dialogLookupsMax, atBudget,
           size_t(spelling::kMaxLexiconLookupsPerWord));
    printf("    plain       %9.3f / %9.3f ms, %8.1f / %zu look-ups%s\n", plainTotal / n, plainMax,
           plainLookups / n, plainLookupsMax,
           cutOff ? " (cut-off words counted at the cut-off)" : "");
    printf("    suggest()   %9.3f / %9.3f ms\n", suggestTotal / n, suggestMax);
    printf("  plain search cut off after %g s: %zu words\n", options.cutoff, cutOff);
    printf("  look-ups the dialog needs for the hardest correction the plain search finds: %zu\n",
           neededMax);
    printf("  corrections the budget loses: %zu; dialog results that differ from plain: %zu\n",
           lost, differ);
    printf("  whole page: dialog %.1f ms, plain %.1f ms, suggest() %.1f ms\n", dialogTotal,
           plainTotal, suggestTotal);
}

bool LoadTable(Speller& speller, const char* path) {
    speller.reps.clear();
    spelling::LoadMutationFile(path, speller.reps);
    if (speller.reps.empty()) {
        fprintf(stderr, "correction_bench: no entries in %s\n", path);
        return false;
    }
    return true;
}

std::vector<Row> MeasureAll(Speller& speller, const std::vector<std::string>& words,
                            const Options& options) {
    std::vector<Row> rows;
    for (const std::string& word : words) rows.push_back(Measure(speller, word, options));
    return rows;
}

bool Run(const Options& options, const char* page, const char* table, const char* stress,
         const char* pathological) {
    const char* prefix = getenv("TESSDATA_PREFIX");
    const std::string data = std::string(prefix != nullptr ? prefix : "") + "/tessdata/";
    const std::string aff = data + spelling::kAffixFile, dic = data + spelling::kDictionaryFile;
    if (prefix == nullptr || !zaldorin_test::Exists(aff) || !zaldorin_test::Exists(dic)) {
        fprintf(stderr, "correction_bench: no spelling data under $TESSDATA_PREFIX/tessdata\n");
        return false;
    }
    Speller speller;
    speller.hunspell = spelling::LoadLexicon(aff, dic, {});
    std::string text;
    if (!zaldorin_test::ReadFile(page, &text)) {
        fprintf(stderr, "correction_bench: cannot read %s\n", page);
        return false;
    }
    const std::vector<std::string> tokens = spelling::Words(text);
    std::vector<std::string> rejected;
    for (const std::string& token : tokens)
        if (!speller.hunspell->spell(token)) rejected.push_back(token);

    // Each word's timing runs back to back across the three searches, so drift on a shared
    // machine touches all three alike.
    printf("budget: %zu look-ups per word; runs %d; plain search cut-off %g s\n\n",
           size_t(spelling::kMaxLexiconLookupsPerWord), options.runs, options.cutoff);
    for (const char* path : {table, stress}) {
        if (!LoadTable(speller, path)) return false;
        printf("== page %s: %zu tokens, %zu rejected; table %s (%zu entries)\n", page,
               tokens.size(), rejected.size(), path, speller.reps.size());
        const std::vector<Row> rows = MeasureAll(speller, rejected, options);
        if (path == table) PrintRows(rows, options);
        PrintSummary(rows, options);
        PrintBudgets(rows, false);
        printf("\n");
    }

    // Words built to make the search branch: every position matches, and entries feed each
    // other. Long ones show the cost of one look-up at its worst.
    const std::string cs30 = [] {
        std::string s;
        for (int i = 0; i < 15; ++i) s += "cs";
        return s;
    }();
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {table,
         {"GDBusAuthObserversuthorizeauthenticated", cs30, "IsIsIsIsIsIsIsIsIsIsIsIsIsIs",
          "cacacacacacacacacacacacacacaca", "inprimagailuarenkonfigurazioarenaukerakaldatzeko",
          // Capitalised words with stacked suffixes cost Hunspell the most per look-up; in the
          // last one every candidate keeps the whole suffix chain.
          "Kursorcarcnarcnarcnarcnarcnarcnarcn", "Cscscscscsarenarenarenarenaren"}},
        {pathological,
         {"rnrnrnrnrnrnrnrnrnrn", "rnrnrnrnrnrnrnrnrnrnrnrnrnrnrn",
          "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", "rnmrnmrnmrnmrnmrnmrnmrnm",
          "kornmintzeakornmintzeakornmin"}},
    };
    for (const auto& group : cases) {
        if (!LoadTable(speller, group.first)) return false;
        printf("== pathological words; table %s (%zu entries)\n", group.first, speller.reps.size());
        const std::vector<Row> rows = MeasureAll(speller, group.second, options);
        PrintRows(rows, options);
        PrintBudgets(rows, true);
        for (const Row& row : rows) {
            if (row.dialogLookups == 0) continue;
            printf("  %-24s %zu letters: dialog %.3f ms per look-up\n", Shown(row.word, 24).c_str(),
                   row.word.size(), row.dialogMs / double(row.dialogLookups));
        }
        printf("\n");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--cutoff") == 0 && i + 1 < argc)
            options.cutoff = atof(argv[++i]);
        else if (strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            options.runs = std::max(1, atoi(argv[++i]));
        else
            files.push_back(argv[i]);
    }
    if (files.size() != 4) {
        fprintf(stderr,
                "usage: correction_bench [--cutoff S] [--runs N] PAGE TABLE STRESS_TABLE "
                "PATHOLOGICAL_TABLE\n");
        return 2;
    }
    const bool ok = Run(options, files[0], files[1], files[2], files[3]);
    return ok ? 0 : 1;
}
