// Runs the built ocroscript on a page rendered at test time, as the dialog runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hocr_header.h"
#include "hocr_page.h"
#include "ocroscript.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char kConvert[] = "/usr/bin/convert-im6.q16";
const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kWidth = 1600;
constexpr int kHeight = 420;
const std::vector<std::string> kLines = {
    "Iruñeko andereñoak liburu berria irakurri du",
    "Güeñesen euria ari du eta haurrak etxean daude",
    "Mendiko bidea luzea da baina oso ederra",
};

struct Outcome {
    bool exited = false;  // false when killed by a signal or never started
    int code = -1;
    std::string out;
    std::string err;
};

// Runs `args` with no shell, TESSDATA_PREFIX set to `tessdata_prefix` or unset when null.
Outcome Execute(const std::vector<std::string>& args, const char* tessdata_prefix = nullptr) {
    Outcome outcome;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "TESSDATA_PREFIX=", 16) != 0) env.emplace_back(*e);
    }
    if (tessdata_prefix != nullptr)
        env.push_back(std::string("TESSDATA_PREFIX=") + tessdata_prefix);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0) return outcome;
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out_pipe[1]);
    close(err_pipe[1]);

    // Both streams at once, so a full stderr pipe cannot stall the child.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int open_count = 2;
    while (spawned == 0 && open_count > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[65536];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) return outcome;
    outcome.exited = WIFEXITED(status);
    outcome.code = outcome.exited ? WEXITSTATUS(status) : -1;
    return outcome;
}

Outcome Recognize(const std::string& image, const char* tessdata_prefix = nullptr) {
    return Execute({OCROSCRIPT_PATH, "recognize", "--tesslanguage=eus", image}, tessdata_prefix);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

struct Span {
    std::string title;
    std::string text;
    bool has_children = false;
};

struct ParsedPage {
    std::string page_title;
    std::vector<Span> lines;
};

std::string Attribute(xmlNode* node, const char* name) {
    hocr_page::XmlCharPtr value(xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)));
    return value ? reinterpret_cast<const char*>(value.get()) : "";
}

void CollectSpans(xmlNode* node, ParsedPage* page) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string name = reinterpret_cast<const char*>(node->name);
        const std::string cls = Attribute(node, "class");
        if (name == "div" && cls == "ocr_page") page->page_title = Attribute(node, "title");
        if (name == "span" && cls == "ocr_line") {
            Span span;
            span.title = Attribute(node, "title");
            hocr_page::XmlCharPtr text(xmlNodeGetContent(node));
            span.text = reinterpret_cast<const char*>(text.get());
            for (xmlNode* c = node->children; c != nullptr; c = c->next)
                span.has_children |= c->type == XML_ELEMENT_NODE;
            page->lines.push_back(span);
            continue;
        }
        CollectSpans(node->children, page);
    }
}

// Repairs the header as the dialog does, then parses as XML.
bool ParseHocr(const std::string& hocr, ParsedPage* page) {
    std::vector<std::string> lines = SplitLines(hocr);
    if (lines.size() < 4) return false;
    const std::string repaired = hocr_page::RepairHeader(lines);
    hocr_page::XmlDocPtr doc(xmlReadMemory(repaired.data(), static_cast<int>(repaired.size()),
                                           "page.html", "UTF-8", XML_PARSE_NONET));
    if (!doc) return false;
    CollectSpans(xmlDocGetRootElement(doc.get()), page);
    return true;
}

// "bbox x1 y1 x2 y2" and nothing else.
bool ParseBbox(const std::string& title, int box[4]) {
    std::istringstream in(title);
    std::string keyword, rest;
    in >> keyword >> box[0] >> box[1] >> box[2] >> box[3];
    return keyword == "bbox" && !in.fail() && !(in >> rest);
}

// How many of the expected words were recognised, each counted once.
size_t MatchingWords(const std::vector<std::string>& expected, std::vector<std::string> got) {
    size_t matches = 0;
    for (const std::string& word : expected) {
        auto it = std::find(got.begin(), got.end(), word);
        if (it == got.end()) continue;
        got.erase(it);
        ++matches;
    }
    return matches;
}

TEST(FormatHocrTest, EscapesMarkupAndDropsControlCharacters) {
    ocroscript::Page page;
    page.width = 100;
    page.height = 50;
    page.lines.push_back({1, 2, 90, 20, {"Ane&Jon", "<b>", "\"kakotxak\"", "'bat'", "ñ\x01ü"}});
    page.lines.push_back({3, 25, 40, 45, {"]]>", "&amp;"}});
    const std::string hocr = ocroscript::FormatHocr(page);

    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(hocr, &parsed)) << hocr;
    EXPECT_EQ(parsed.page_title, "bbox 0 0 100 50");
    ASSERT_EQ(parsed.lines.size(), 2u);
    EXPECT_EQ(parsed.lines[0].title, "bbox 1 2 90 20");
    EXPECT_EQ(parsed.lines[0].text, "Ane&Jon <b> \"kakotxak\" 'bat' ñü");
    EXPECT_EQ(parsed.lines[1].text, "]]> &amp;");
}

TEST(FormatHocrTest, BlankPageIsStillAPage) {
    ocroscript::Page page;
    page.width = 10;
    page.height = 20;
    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(ocroscript::FormatHocr(page), &parsed));
    EXPECT_EQ(parsed.page_title, "bbox 0 0 10 20");
    EXPECT_TRUE(parsed.lines.empty());
}

class EngineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string dir = (fs::temp_directory_path() / "ocroscript-testXXXXXX").string();
        ASSERT_NE(mkdtemp(&dir[0]), nullptr);
        dir_ = new std::string(dir);
        image_ = new std::string(dir + "/orria.png");
        std::string text;
        for (const std::string& line : kLines) text += (text.empty() ? "" : "\\n") + line;
        // 12 pt at 300 dpi, centred on a page of fixed size.
        Outcome render = Execute(
            {kConvert, "-density",      "300",
             "-units", "PixelsPerInch", "-background",
             "white",  "-fill",         "black",
             "-font",  kFont,           "-pointsize",
             "12",     "label:" + text, "-gravity",
             "center", "-extent",       std::to_string(kWidth) + "x" + std::to_string(kHeight),
             "-alpha", "off",           "-colorspace",
             "Gray",   "-depth",        "8",
             *image_});
        ASSERT_TRUE(render.exited && render.code == 0) << kConvert << ": " << render.err;
        page_ = new Outcome(Recognize(*image_));
    }

    static void TearDownTestSuite() {
        std::error_code ignored;
        if (dir_ != nullptr) fs::remove_all(*dir_, ignored);
        delete dir_;
        delete image_;
        delete page_;
        dir_ = image_ = nullptr;
        page_ = nullptr;
    }

    void SetUp() override { ASSERT_NE(page_, nullptr) << "the test page could not be rendered"; }

    static std::string* dir_;
    static std::string* image_;
    static Outcome* page_;  // the engine's run on image_, shared: each run costs seconds
};

std::string* EngineTest::dir_ = nullptr;
std::string* EngineTest::image_ = nullptr;
Outcome* EngineTest::page_ = nullptr;

TEST_F(EngineTest, RecognisesEachTextLineAsOneSpan) {
    ASSERT_TRUE(page_->exited);
    ASSERT_EQ(page_->code, 0) << page_->err;
    EXPECT_EQ(page_->err, "");

    const std::vector<std::string> lines = SplitLines(page_->out);
    ASSERT_GE(lines.size(), 4u);
    // The header the dialog's repair expects, line for line.
    EXPECT_EQ(page_->out.compare(0, strlen(ocroscript::kHocrHeader), ocroscript::kHocrHeader), 0)
        << page_->out;
    EXPECT_EQ(page_->out.back(), '\n');
    EXPECT_NE(page_->out.find("ñ"), std::string::npos);
    EXPECT_NE(page_->out.find("ü"), std::string::npos);
    // One span per output line, so the dialog can take the page apart line by line.
    for (const std::string& line : lines) {
        size_t spans = 0;
        for (size_t at = line.find("ocr_line"); at != std::string::npos;
             at = line.find("ocr_line", at + 1))
            ++spans;
        EXPECT_LE(spans, 1u) << line;
    }

    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(page_->out, &parsed)) << page_->out;
    EXPECT_EQ(parsed.page_title,
              "bbox 0 0 " + std::to_string(kWidth) + " " + std::to_string(kHeight));
    ASSERT_EQ(parsed.lines.size(), kLines.size()) << page_->out;
    int previous_bottom = 0;
    for (size_t i = 0; i < kLines.size(); ++i) {
        const Span& span = parsed.lines[i];
        SCOPED_TRACE(span.title + ": " + span.text);
        EXPECT_FALSE(span.has_children);
        int box[4];
        ASSERT_TRUE(ParseBbox(span.title, box));
        EXPECT_LE(0, box[0]);
        EXPECT_LT(box[0], box[2]);
        EXPECT_LE(box[2], kWidth);
        EXPECT_LE(0, box[1]);
        EXPECT_LT(box[1], box[3]);
        EXPECT_LE(box[3], kHeight);
        EXPECT_LE(previous_bottom, box[1]) << "lines out of reading order";
        previous_bottom = box[3];

        const std::vector<std::string> words = Words(span.text);
        std::string single_spaced;
        for (const std::string& word : words)
            single_spaced += (single_spaced.empty() ? "" : " ") + word;
        EXPECT_EQ(span.text, single_spaced);
        const std::vector<std::string> expected = Words(kLines[i]);
        EXPECT_GE(MatchingWords(expected, words) * 5, expected.size() * 4) << kLines[i];
    }
}

// TESSDATA_PREFIX belongs to the dialog's spelling data: the engine must not look there for
// models. Odd file names reach it as one argument.
TEST_F(EngineTest, IgnoresTessdataPrefixAndTakesAnyPath) {
    const std::string empty = *dir_ + "/tessdata-prefix";
    const std::string odd_folder = *dir_ + "/bi hitz";
    ASSERT_TRUE(fs::create_directory(empty));
    ASSERT_TRUE(fs::create_directory(odd_folder));
    const std::string odd = odd_folder + "/orri \"bitxia\" ñ.png";
    fs::copy_file(*image_, odd);
    struct Case {
        std::string image;
        std::string prefix;
    };
    const Case cases[] = {{odd, empty}, {*image_, "/ez/dago:zentzugabea"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image + " with TESSDATA_PREFIX=" + c.prefix);
        Outcome run = Recognize(c.image, c.prefix.c_str());
        EXPECT_TRUE(run.exited && run.code == 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, page_->out);
    }
}

// Models may ship in a tessdata folder next to the program. The small English model, under a
// name the system folder lacks, keeps the run short.
TEST_F(EngineTest, FindsModelsNextToTheProgram) {
    const std::string bin = *dir_ + "/bin";
    ASSERT_TRUE(fs::create_directories(bin + "/tessdata"));
    fs::copy_file(OCROSCRIPT_PATH, bin + "/ocroscript");
    fs::permissions(bin + "/ocroscript", fs::perms::owner_all);
    fs::create_symlink(OCROSCRIPT_SYSTEM_TESSDATA "/eng.traineddata",
                       bin + "/tessdata/bertakoa.traineddata");
    Outcome run = Execute({bin + "/ocroscript", "recognize", "--tesslanguage=bertakoa", *image_});
    ASSERT_TRUE(run.exited && run.code == 0) << run.err;
    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(run.out, &parsed));
    EXPECT_EQ(parsed.lines.size(), kLines.size());
}

TEST_F(EngineTest, FailsWithOneLineOnStderr) {
    const std::string missing = *dir_ + "/ez dago.png";
    const std::string not_image = *dir_ + "/testua.png";
    std::ofstream(not_image) << "Hau ez da irudi bat.\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string in_message;
    };
    const Case cases[] = {
        {"missing image", {"recognize", "--tesslanguage=eus", missing}, missing},
        {"not an image", {"recognize", "--tesslanguage=eus", not_image}, not_image},
        {"unknown language", {"recognize", "--tesslanguage=klingon", *image_}, "'klingon'"},
        {"no arguments", {}, "Erabilera"},
        {"no language", {"recognize", *image_}, "Erabilera"},
        {"wrong subcommand", {"ezagutu", "--tesslanguage=eus", *image_}, "ezagutu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {OCROSCRIPT_PATH};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome run = Execute(args);
        EXPECT_TRUE(run.exited);
        EXPECT_NE(run.code, 0);
        EXPECT_EQ(run.out, "");
        ASSERT_GE(run.err.size(), 2u);
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find(c.in_message), std::string::npos) << run.err;
    }
}

}  // namespace
