// Frame matching, the headless run that looks for the frame, the dump
// format and the command line of the screen-dump tool.
#include "frame_query.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "console/core/console.h"
#include "console/core/headless_backend.h"
#include "stage/demo.h"
#include "app/scene_sequence.h"
#include "opening_closing/startup.h"

namespace screen_dump {
namespace {

using console::Screen;

// Thrown by the frame observer to end the run at the match. It derives
// from nothing, so no handler for ordinary errors in the scenes takes it.
struct FrameFound {
    FoundFrame frame;
};

// Parses a whole decimal integer within [low, high].
template <typename T>
std::optional<T> parse_int(const std::string& s, T low, T high) {
    T value{};
    // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" fail. It stops at the
    // first character that is not a digit: "12x" parses as 12 but leaves end before the x, which
    // the next check refuses. A number too large for T comes back as an error in ec.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

}  // namespace

// An empty text matches in every valid row, since there is no character to compare; parse_args
// refuses one before it gets here.
bool shows_text(const Screen& screen, const TextCondition& condition) {
    if (condition.row < 1 || condition.row > Screen::rows) return false;
    const auto length = static_cast<int>(condition.text.size());
    // Starts the text at column `col` of the row, if it fits there.
    auto at = [&](int col) {
        // Five characters fit at column 76 (76 + 5 - 1 = 80) but not at 77.
        if (col < 1 || col + length - 1 > Screen::cols) return false;
        // The cast keeps bytes from 128 up positive where plain char is signed, so that they can
        // equal the screen's character codes.
        for (int k = 0; k < length; ++k)
            if (screen.read_char(condition.row, col + k) !=
                static_cast<unsigned char>(condition.text[static_cast<std::size_t>(k)]))
                return false;
        return true;
    };
    if (condition.col != 0) return at(condition.col);
    // A text longer than the row never enters the loop and so does not match.
    for (int col = 1; col + length - 1 <= Screen::cols; ++col)
        if (at(col)) return true;
    return false;
}

bool frame_matches(const FrameQuery& query, const Screen& screen, std::int64_t tick) {
    // The bound is exclusive: with after_tick 100, a frame at tick 100 is refused and one at 101
    // may match.
    if (query.after_tick && tick <= *query.after_tick) return false;
    for (const auto& condition : query.texts)
        if (!shows_text(screen, condition)) return false;
    return true;
}

std::optional<FoundFrame> find_frame(const FrameQuery& query, stage::Scene first) {
    console::KeyScript script;
    script.add(0, " ");
    console::HeadlessBackend backend(std::move(script));
    // Counts matching frames over the whole run. The observer's && raises it only after
    // frame_matches has said yes, so other frames do not use up nth.
    int seen = 0;
    std::optional<FoundFrame> last;  // for at_tick: the last frame by then
    backend.add_observer([&](const Screen& screen, std::int64_t tick) {
        // With at_tick set, the query's texts, nth and after_tick play no part.
        if (query.at_tick) {
            // Only a later frame proves which one was still showing. For at_tick 25 and frames at
            // 10, 20 and 35, the frame at 20 replaces the one at 10, and the frame at 35 ends the
            // run with 20. Of several frames at one tick, the last is kept.
            if (tick > *query.at_tick && last) throw FrameFound{*last};
            if (tick <= *query.at_tick) last = FoundFrame{screen, tick};
        } else if (frame_matches(query, screen, tick) && ++seen == query.nth) {
            throw FrameFound{FoundFrame{screen, tick}};
        }
    });
    console::Console con(backend);
    stage::Demo demo(con);
    try {
        // The observer is already attached and this stands inside the try, so frames presented
        // during the reset are searched too.
        if (first != stage::Scene::startup) opening_closing::run_startup(demo);
        app::run_demo(demo, first);
    } catch (const FrameFound& found) {
        return found.frame;
    } catch (const console::ScriptExhausted&) {
        // The run waited for a key after its last scripted one: it is over.
    }
    // For at_tick, the run ended with no later frame, so the last one kept is still the answer.
    // Otherwise last was never set and the result is empty.
    return last;
}

std::string dump_text(const Screen& screen) {
    std::string out;
    // 25 rows of 80 * 4 + 1 bytes, and 16 more for the cursor line: 8041 in all.
    out.reserve(Screen::rows * (Screen::cols * 4 + 1) + 16);
    char hex[8];
    for (int row = 1; row <= Screen::rows; ++row) {
        for (int col = 1; col <= Screen::cols; ++col) {
            const auto& cell = screen.cell(row, col);
            // Attribute 0x1F with the character A gives "1F41".
            std::snprintf(hex, sizeof hex, "%02X%02X", cell.attr, cell.ch);
            out += hex;
        }
        out += '\n';
    }
    out += std::to_string(screen.raw_row()) + ' ' + std::to_string(screen.raw_col()) + ' ' +
           (screen.cursor_visible() ? '1' : '0') + '\n';
    return out;
}

ParseResult parse_args(const std::vector<std::string>& args) {
    Options options;
    std::optional<int> nth = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The values after the option, when there are `n` of them.
        auto values = [&](std::size_t n) { return i + n < args.size(); };
        auto fail = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
        // An option short of values fails its test here and falls through to the last branch,
        // which reports it. A value is taken as it stands, even one that begins with a dash.
        if (arg == "-C" && values(1)) {
            options.directory = args[++i];
        } else if (arg == "-o" && values(1)) {
            options.output = args[++i];
        } else if (arg == "--tick-only") {
            options.tick_only = true;
        } else if (arg == "--nth" && values(1)) {
            nth = parse_int(args[++i], 1, std::numeric_limits<int>::max());
            if (!nth) return fail("--nth wants a whole number from 1: " + args[i]);
            options.query.nth = *nth;
        } else if (arg == "--after-tick" && values(1)) {
            options.query.after_tick = parse_int(args[++i], std::numeric_limits<std::int64_t>::min(),
                                                 std::numeric_limits<std::int64_t>::max());
            if (!options.query.after_tick) return fail("--after-tick wants a whole number: " + args[i]);
        } else if (arg == "--at-tick" && values(1)) {
            // The low bound is spelled as int64_t because both bounds must deduce the same T.
            options.query.at_tick = parse_int(args[++i], std::int64_t{0}, std::numeric_limits<std::int64_t>::max());
            if (!options.query.at_tick) return fail("--at-tick wants a whole number from 0: " + args[i]);
        } else if ((arg == "--when-text" && values(3)) || (arg == "--when-row-contains" && values(2))) {
            const bool anywhere = arg == "--when-row-contains";
            TextCondition condition;
            // Each ++i takes the next argument, so row, column and text must be read in this
            // order, before the checks below.
            auto row = parse_int(args[++i], 1, Screen::rows);
            auto col = anywhere ? std::optional<int>(0) : parse_int(args[++i], 1, Screen::cols);
            condition.text = args[++i];
            if (!row) return fail(arg + ": row must be 1 to 25");
            if (!col) return fail(arg + ": column must be 1 to 80");
            condition.row = *row;
            condition.col = *col;
            // When the column is free, the text is measured from column 1, where it has the most
            // room.
            const int last = (anywhere ? 1 : *col) + static_cast<int>(condition.text.size()) - 1;
            if (condition.text.empty() || last > Screen::cols)
                return fail(arg + ": the text must be 1 to 80 characters and end by column 80");
            options.query.texts.push_back(std::move(condition));
        } else if (arg == "-h" || arg == "--help") {
            return fail("");
        } else {
            return fail("unknown option or missing value: " + arg);
        }
    }
    return ParseResult{std::move(options), ""};
}

}  // namespace screen_dump
