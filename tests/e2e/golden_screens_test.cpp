// Golden screens: milestones of headless passes on the sample weeks, each
// compared cell by cell with a readable file under tests/golden/ written
// by hand from the demonstration's intended texts, layouts and colours
// (see tests/golden/README.md),
// and every sentence the narrator types in a pass compared with
// tests/golden/narration.txt. A failure prints the rows that differ,
// expected above actual, with the differing columns marked.
//
// With DP_GOLDEN_DRAFTS=<dir> in the environment the tests also write what
// the program shows, in the same form, into <dir>: a draft to be read line
// by line against the intended texts and colours, never to be copied
// over the goldens unread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "headless.h"
#include "stage/scene.h"

namespace {

using console::Cell;
using console::Screen;

const std::string golden_dir = std::string(DP_SOURCE_DIR) + "/tests/golden";

// The runs the milestones are taken from: keys pressed at ticks. "pass"
// leaves the notice screen at tick 20 and runs one pass to the run-again
// prompt; "suspended" also suspends during the introduction and resumes.
const std::map<std::string, std::vector<std::pair<std::int64_t, std::string>>> runs = {
    {"pass", {{20, " "}}},
    {"suspended", {{20, " "}, {200, " "}, {400, " "}}},
};

// The golden screens, in the order of a pass.
const char* const milestone_files[] = {
    "01-notice.txt", "02-first-sentence.txt", "03-loading-prompt.txt",
    "04-loading-date.txt", "05-grid.txt", "06-personnel-number.txt",
    "07-personnel-name.txt", "08-personnel-changed.txt", "09-shifts-choice.txt",
    "10-shifts-entry.txt", "11-shifts-confirmed.txt", "12-shifts-changed.txt",
    "13-stations-changed.txt", "14-messages-entry.txt", "15-messages-changed.txt",
    "16-analysis-plain.txt", "17-analysis-master.txt", "18-analysis-compare.txt",
    "19-grid-corrected.txt", "20-contact.txt", "21-run-again.txt",
    "22-suspended.txt", "23-resumed.txt",
};

// UTF-8 of the code page 437 glyphs the demonstration shows besides ASCII
// (box and block characters, arrows, the triangle of the analysis prompt);
// any other code shows as "?" and so never matches a golden file.
std::string glyph(std::uint8_t ch) {
    if (ch >= 32 && ch < 127) return std::string(1, static_cast<char>(ch));
    switch (ch) {
        case 17: return "\u25C4";   // left-pointing triangle
        case 26: return "\u2192";   // right arrow
        case 27: return "\u2190";   // left arrow
        case 186: return "\u2551";  // double vertical
        case 187: return "\u2557";  // double top-right corner
        case 188: return "\u255D";  // double bottom-right corner
        case 200: return "\u255A";  // double bottom-left corner
        case 201: return "\u2554";  // double top-left corner
        case 205: return "\u2550";  // double horizontal
        case 219: return "\u2588";  // full block
        case 220: return "\u2584";  // lower half block
        case 221: return "\u258C";  // left half block
        case 222: return "\u2590";  // right half block
        case 223: return "\u2580";  // upper half block
        default: return "?";
    }
}

// A blank shows nothing of its foreground or blink.
bool blank(Cell c) { return c.ch == ' ' || c.ch == 0 || c.ch == 255; }

// Foreground of a cell as one digit of its PC colour number:
// 0-9 and A-F for 0 to 15, G to V for the blinking 16 to 31; "." for a blank.
std::string fg_digit(Cell c) {
    if (blank(c)) return ".";
    const int n = console::attribute_fg(c.attr) + (console::attribute_blink(c.attr) ? 16 : 0);
    return std::string(1, "0123456789ABCDEFGHIJKLMNOPQRSTUV"[n]);
}

std::string bg_digit(Cell c) { return std::string(1, static_cast<char>('0' + console::attribute_bg(c.attr))); }

// One row of a section: its 80 cells, each as the text it shows in the file.
using Row = std::vector<std::string>;

// A screen in the golden form: the cursor line and three sections of 25 rows.
struct GoldenForm {
    std::string cursor;
    std::map<std::string, std::vector<Row>> sections;
};

const char* const section_names[] = {"text", "foreground", "background"};

std::string cursor_line(const Screen& s) {
    if (!s.cursor_visible()) return "hidden";
    return "row " + std::to_string(s.raw_row()) + " column " + std::to_string(s.raw_col()) + " shape " +
           std::to_string(s.shape_start()) + "-" + std::to_string(s.shape_end());
}

GoldenForm form_of(const Screen& s) {
    GoldenForm f;
    f.cursor = cursor_line(s);
    for (int r = 1; r <= Screen::rows; ++r) {
        Row text, fg, bg;
        for (int c = 1; c <= Screen::cols; ++c) {
            const Cell cell = s.cell(r, c);
            text.push_back(glyph(cell.ch));
            fg.push_back(fg_digit(cell));
            bg.push_back(bg_digit(cell));
        }
        f.sections["text"].push_back(text);
        f.sections["foreground"].push_back(fg);
        f.sections["background"].push_back(bg);
    }
    return f;
}

// The cells of a UTF-8 text, one code point each.
Row cells_of(const std::string& text) {
    Row out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string joined(const Row& row) {
    std::string out;
    for (const auto& c : row) out += c;
    return out;
}

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A golden file: its header values and its form.
struct GoldenFile {
    std::vector<std::string> comments;
    std::string run;
    std::int64_t tick = -1;
    GoldenForm form;
    std::string problem;  // why the file could not be read; empty when it was
};

GoldenFile read_golden(const std::string& path) {
    GoldenFile g;
    std::ifstream in(path);
    if (!in) {
        g.problem = "cannot read " + path;
        return g;
    }
    std::string section;
    int line_no = 0;
    for (std::string line; std::getline(in, line);) {
        ++line_no;
        const std::string where = path + ":" + std::to_string(line_no) + ": ";
        if (line.empty()) continue;
        if (line[0] == '#') {
            g.comments.push_back(line);
        } else if (line.rfind("run: ", 0) == 0) {
            g.run = line.substr(5);
        } else if (line.rfind("tick: ", 0) == 0) {
            g.tick = std::stoll(line.substr(6));
        } else if (line.rfind("cursor: ", 0) == 0) {
            g.form.cursor = line.substr(8);
        } else if (line == "text" || line == "foreground" || line == "background") {
            section = line;
        } else if (line.size() > 3 && line[2] == '|' && line.back() == '|' && !section.empty()) {
            auto& rows = g.form.sections[section];
            if (line.substr(0, 2) != two_digits(static_cast<int>(rows.size()) + 1)) {
                g.problem = where + "row number out of order";
                return g;
            }
            Row row = cells_of(line.substr(3, line.size() - 4));
            if (row.size() != static_cast<std::size_t>(Screen::cols)) {
                g.problem = where + "row of " + std::to_string(row.size()) + " cells, not 80";
                return g;
            }
            rows.push_back(row);
        } else {
            g.problem = where + "unexpected line: " + line;
            return g;
        }
    }
    for (const char* name : section_names)
        if (g.form.sections[name].size() != static_cast<std::size_t>(Screen::rows))
            g.problem = path + ": section " + name + " has " + std::to_string(g.form.sections[name].size()) +
                        " rows, not 25";
    if (g.run.empty() || g.tick < 0 || g.form.cursor.empty()) g.problem = path + ": run, tick or cursor missing";
    return g;
}

std::string ruler() {
    std::string tens = "  |", ones = "  |";
    for (int c = 1; c <= Screen::cols; ++c) {
        tens += c % 10 == 0 ? static_cast<char>('0' + c / 10 % 10) : ' ';
        ones += static_cast<char>('0' + c % 10);
    }
    return "# " + tens + "|\n# " + ones + "|\n";
}

// The text of a golden file for a screen, keeping the given header comments.
std::string file_text(const std::vector<std::string>& comments, const std::string& run, std::int64_t tick,
                      const GoldenForm& f) {
    std::string out;
    for (const auto& c : comments)
        if (c.rfind("#   |", 0) != 0) out += c + "\n";
    out += "run: " + run + "\ntick: " + std::to_string(tick) + "\ncursor: " + f.cursor + "\n";
    for (const char* name : section_names) {
        out += std::string(name) + "\n" + ruler();
        int r = 0;
        for (const auto& row : f.sections.at(name)) out += two_digits(++r) + "|" + joined(row) + "|\n";
    }
    return out;
}

// The rows in which two forms differ, expected above actual, with a "^"
// under every differing column; empty when they are the same.
std::string differences(const GoldenForm& want, const GoldenForm& got) {
    std::string out;
    if (want.cursor != got.cursor) out += "cursor: expected " + want.cursor + ", actual " + got.cursor + "\n";
    for (const char* name : section_names) {
        const auto& w = want.sections.at(name);
        const auto& g = got.sections.at(name);
        for (std::size_t r = 0; r < w.size(); ++r) {
            std::string marks;
            std::vector<int> cols;
            for (std::size_t c = 0; c < w[r].size(); ++c) {
                const bool differs = w[r][c] != g[r][c];
                marks += differs ? '^' : ' ';
                if (differs) cols.push_back(static_cast<int>(c) + 1);
            }
            if (cols.empty()) continue;
            out += std::string(name) + " row " + std::to_string(r + 1) + ", columns";
            for (std::size_t i = 0; i < cols.size() && i < 12; ++i) out += " " + std::to_string(cols[i]);
            if (cols.size() > 12) out += " ...";
            out += "\n  expected |" + joined(w[r]) + "|\n  actual   |" + joined(g[r]) + "|\n            " +
                   marks + "\n";
        }
    }
    return out;
}

// The narration as typed, read from consecutive frames. The narrator
// presents the screen in the delay before each character, so a frame that
// comes a typing delay (2 or 10 ticks) after the one before shows one more
// typed character when at most one cell changed, that cell being where the
// cursor stood (or, after a break, just left of where it stands now), or
// when no cell changed and the cursor moved one column right (a blank typed
// over a blank). The last character of a text shows in the first frame
// after it, at the place where the cursor waited, when that frame comes
// one typing delay later and the cell has the colours of the text (else
// the text had ended before and the cursor was moved on). Characters typed at
// consecutive columns form one line of the transcript; a text continued
// after a break goes on in a line marked "+". Runs of one or two
// characters (single keys the scenes print) are left out.
class TypedText {
public:
    void frame(const Screen& s, std::int64_t tick) {
        if (have_prev_) look(s, tick);
        prev_ = s;
        prev_tick_ = tick;
        have_prev_ = true;
    }
    // The transcript: one line per typed run, "row,column pace |text|".
    std::string transcript() {
        close_line();
        return out_;
    }

private:
    using Pos = std::pair<int, int>;

    void look(const Screen& s, std::int64_t tick) {
        const std::int64_t pace = tick - prev_tick_;
        std::vector<Pos> changed;
        for (int r = 1; r <= Screen::rows && changed.size() < 2; ++r)
            for (int c = 1; c <= Screen::cols && changed.size() < 2; ++c)
                if (!(s.cell(r, c) == prev_.cell(r, c))) changed.emplace_back(r, c);
        const Pos was{prev_.raw_row(), prev_.raw_col()};
        const Pos now{s.raw_row(), s.raw_col()};
        const bool typing_pace = pace == 2 || pace == 10;
        Pos at;
        bool after_break = false;
        if (typing_pace && changed.empty() && now == Pos{was.first, was.second + 1}) {
            at = was;
        } else if (typing_pace && changed.size() == 1 && changed[0] == was) {
            at = was;
        } else if (typing_pace && changed.size() == 1 && now == Pos{changed[0].first, changed[0].second + 1}) {
            at = changed[0];
            after_break = true;
        } else {
            // The run ends; its last character stands where the cursor waited.
            if (!pieces_.empty() && pace == pace_ && was == Pos{last_.first, last_.second + 1} &&
                s.cell(was.first, was.second).attr == last_attr_)
                add(s, was);
            return close_line();
        }
        const bool continues = !pieces_.empty() && pace == pace_ && (after_break || at == Pos{last_.first, last_.second + 1});
        if (!continues) {
            close_line();
            pace_ = pace;
        }
        if (after_break || !continues) pieces_.push_back({at, ""});
        add(s, at);
    }
    void add(const Screen& s, Pos at) {
        pieces_.back().second += glyph(static_cast<std::uint8_t>(s.read_char(at.first, at.second)));
        ++count_;
        last_ = at;
        last_attr_ = s.cell(at.first, at.second).attr;
    }
    void close_line() {
        if (count_ > 2)
            for (std::size_t i = 0; i < pieces_.size(); ++i)
                out_ += std::to_string(pieces_[i].first.first) + "," + std::to_string(pieces_[i].first.second) + " " +
                        std::to_string(pace_) + (i > 0 ? " +|" : " |") + pieces_[i].second + "|\n";
        pieces_.clear();
        count_ = 0;
    }

    Screen prev_;
    std::int64_t prev_tick_ = 0;
    bool have_prev_ = false;
    std::string out_;
    std::vector<std::pair<Pos, std::string>> pieces_;  // where each piece starts, and its text
    int count_ = 0;
    Pos last_{0, 0};
    std::uint8_t last_attr_ = 0;
    std::int64_t pace_ = 0;
};

// What one run left for the tests: the last frame presented at each wanted
// tick, and (for the pass) the typed narration.
struct RunResult {
    std::map<std::int64_t, Screen> frames;
    std::string transcript;
};

class GoldenScreens : public ::testing::TestWithParam<const char*> {
protected:
    // The result of a run, made the first time it is asked for (ctest runs
    // each test case in a process of its own, which then needs one run).
    static const RunResult* result_of(const std::string& run) {
        const auto keys = runs.find(run);
        if (keys == runs.end()) return nullptr;
        static std::map<std::string, RunResult> results;
        if (const auto done = results.find(run); done != results.end()) return &done->second;
        std::set<std::int64_t> ticks;
        for (const char* file : milestone_files)
            if (const GoldenFile g = read_golden(golden_dir + "/" + file); g.run == run) ticks.insert(g.tick);
        dptest::TempDir dir;
        dir.copy(std::string(DP_DATA) + "/09-09-99.SCH", "09-09-99.SCH");
        dir.copy(std::string(DP_DATA) + "/MASTER.SCH", "MASTER.SCH");
        dptest::HeadlessDemo h;
        for (const auto& [tick, key] : keys->second) h.key(tick, key);
        RunResult& result = results[run];
        TypedText typed;
        h.backend.add_observer([&](const Screen& s, std::int64_t t) {
            if (ticks.count(t)) result.frames.insert_or_assign(t, s);
            typed.frame(s, t);
        });
        h.run(stage::Scene::startup);
        result.transcript = typed.transcript();
        return &result;
    }
};

// Where drafts go, or "" when none are asked for.
std::string drafts_dir() {
    const char* d = std::getenv("DP_GOLDEN_DRAFTS");
    if (!d || !*d) return "";
    std::filesystem::create_directories(d);
    return d;
}

TEST_P(GoldenScreens, MilestoneShowsItsGoldenScreen) {
    const std::string path = golden_dir + "/" + GetParam();
    const GoldenFile g = read_golden(path);
    const RunResult* result = result_of(g.run);
    ASSERT_TRUE(result) << path << ": no run named '" << g.run << "' (" << g.problem << ")";
    const auto& frames = result->frames;
    const auto found = frames.find(g.tick);
    ASSERT_TRUE(found != frames.end()) << path << ": the " << g.run << " run presented no frame at tick " << g.tick;
    const GoldenForm actual = form_of(found->second);
    // A draft needs only the header (comments, run and tick) of its file.
    if (const std::string d = drafts_dir(); !d.empty())
        std::ofstream(d + "/" + GetParam()) << file_text(g.comments, g.run, g.tick, actual);
    ASSERT_TRUE(g.problem.empty()) << g.problem;
    const std::string diff = differences(g.form, actual);
    EXPECT_TRUE(diff.empty()) << path << " (tick " << g.tick << " of the " << g.run << " run) differs:\n" << diff;
}

std::string test_name(const ::testing::TestParamInfo<const char*>& info) {
    std::string name;
    for (const char* p = info.param; *p && *p != '.'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Pass, GoldenScreens, ::testing::ValuesIn(milestone_files), test_name);

// Every sentence typed in a pass, in order, with its place and pace.
TEST_F(GoldenScreens, NarrationIsTypedAsWritten) {
    const std::string path = golden_dir + "/narration.txt";
    const std::string actual = result_of("pass")->transcript;
    if (const std::string d = drafts_dir(); !d.empty()) std::ofstream(d + "/narration.txt") << actual;
    std::ifstream in(path);
    ASSERT_TRUE(in) << "cannot read " << path;
    std::vector<std::string> want, got;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') want.push_back(line);
    std::istringstream got_in(actual);
    for (std::string line; std::getline(got_in, line);) got.push_back(line);
    std::string diff;
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "(nothing)";
        const std::string a = i < got.size() ? got[i] : "(nothing)";
        if (w == a) continue;
        const Row wc = cells_of(w), ac = cells_of(a);
        std::string marks;
        for (std::size_t c = 0; c < std::max(wc.size(), ac.size()); ++c)
            marks += (c < wc.size() && c < ac.size() && wc[c] == ac[c]) ? ' ' : '^';
        diff += "line " + std::to_string(i + 1) + "\n  expected " + w + "\n  actual   " + a + "\n           " + marks + "\n";
    }
    EXPECT_TRUE(diff.empty()) << path << " differs from the narration typed in a pass:\n" << diff;
}

}  // namespace
