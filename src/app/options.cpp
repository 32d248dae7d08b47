/*
 * Turns the command line into Options, or into the text of the first error found, and builds the
 * help and version texts. parse_options reduces each argument to a long option name and an
 * optional value, which apply_value or apply_flag then stores. Rules that involve several options
 * are checked after the loop, so the order of the options does not matter to them. Throughout, an
 * empty error text means success.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "app/chapters.h"
#include "app/key_script_parser.h"
#include "app/printable.h"
#include "app/week_location.h"

namespace app {
namespace {

// Colour mode named on the command line into `mode` (left empty for
// "auto"); false for a name that is none of them.
bool color_choice(std::string_view name, std::optional<console::ColorMode>& mode) {
    using console::ColorMode;
    struct Named {
        std::string_view name;
        std::optional<ColorMode> mode;
    };
    static const Named modes[] = {{"auto", std::nullopt},
                                  {"none", ColorMode::none},
                                  {"16", ColorMode::ansi16},
                                  {"256", ColorMode::ansi256},
                                  {"truecolor", ColorMode::truecolor}};
    for (const auto& m : modes) {
        if (m.name == name) {
            // "auto" empties the mode again, so a later "--colors auto" cancels an earlier
            // "--colors 16". An unknown name leaves the mode as it was.
            mode = m.mode;
            return true;
        }
    }
    return false;
}

// The presenter's options: --start-at, --passes (and the flag --kiosk).

constexpr int max_passes = 1'000'000;

// Applies --start-at or --passes; returns an error text or "".
std::string apply_presenter_value(Options& o, std::string_view name, const std::string& value) {
    // Any name other than --start-at is handled as --passes, so callers must test the name with
    // is_presenter_value first.
    if (name == "--start-at") {
        const auto chapter = chapter_named(value);
        if (!chapter) return "unknown chapter " + quoted(value) + " (chapters: " + chapter_list() + ")";
        // The index counts from 0: "--start-at 1" stores 0, which check_presenter_options treats
        // like no later start.
        o.start_at = *chapter;
    } else {
        int n = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // An empty value or one without a leading number sets `ec`, and "3x" leaves `end` short of
        // the text's end.
        if (ec != std::errc() || end != value.data() + value.size() || n < 1 || n > max_passes)
            return "invalid number of passes " + quoted(value) + " (a whole number from 1 to 1000000)";
        o.passes = n;
    }
    return {};
}

bool is_presenter_value(std::string_view name) { return name == "--start-at" || name == "--passes"; }

// What the presenter options ask of the others; returns an error text or "".
std::string check_presenter_options(Options& o, bool keys_given) {
    // Works on the finished options, so --passes may be written before --kiosk.
    if (o.passes && !o.kiosk) return "option '--passes' works only with --kiosk";
    // The SPACEBAR that starts a headless pass is pressed by the run ahead
    // to a later chapter, and a kiosk starts by itself: their headless runs
    // press no key unless told.
    if ((o.kiosk || o.start_at > 0) && !keys_given) o.script = {};
    return {};
}

// Applies one option that takes a value; returns an error text or "".
std::string apply_value(Options& o, std::string_view name, const std::string& value) {
    if (name == "--directory") {
        if (value.empty()) return "option '--directory' needs a directory name";
        o.directory = value;
    } else if (name == "--speed") {
        const auto speed = parse_speed(value);
        if (!speed) return "invalid speed " + quoted(value) + " (a number from 0.1 to 100)";
        o.speed = *speed;
    } else if (name == "--record") {
        if (value.empty()) return "option '--record' needs a file name";
        o.record = value;
    } else if (name == "--keys") {
        auto parsed = parse_key_script(value);
        // The parser's text already quotes the faulty item and is passed on as it is. The options
        // take the new keys only when the whole script is valid.
        if (!parsed.error.empty()) return parsed.error;
        o.keys = value;
        o.script = std::move(parsed.script);
    } else if (name == "--write-samples") {
        if (value.empty()) return "option '--write-samples' needs a directory name";
        o.write_samples = value;
    } else if (name == "--colors") {
        if (!color_choice(value, o.colors))
            return "invalid color mode " + quoted(value) + " (auto, none, 16, 256 or truecolor)";
    } else if (is_presenter_value(name)) {
        return apply_presenter_value(o, name, value);
    }
    // A name that no branch above handles also ends here as a success, so an option added to
    // takes_value needs a branch in this function too.
    return {};
}

// Decides whether parse_options may use up the next argument as a value. An option missing here is
// tried as a flag and, failing that, reported as unknown.
bool takes_value(std::string_view name) {
    return name == "--directory" || name == "--speed" || name == "--record" || name == "--keys" || name == "--colors" ||
           name == "--write-samples" || is_presenter_value(name);
}

// Applies a flag option; false when name is no flag.
bool apply_flag(Options& o, std::string_view name) {
    // Names must match in full; shortened forms such as "--head" are not accepted.
    if (name == "--headless") o.headless = true;
    else if (name == "--bell") o.bell = true;
    else if (name == "--overwrite") o.overwrite = true;
    else if (name == "--help") o.help = true;
    else if (name == "--version") o.version = true;
    else if (name == "--kiosk") o.kiosk = true;
    else return false;
    return true;
}

}  // namespace

// Reads a speed factor that must fill the whole text; none for anything malformed or outside
// min_speed to max_speed, both of which are allowed.
std::optional<double> parse_speed(std::string_view text) {
    double value = 0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "nan" and "inf". NaN has to be refused here, because both range
    // comparisons below are false for it and would let it through.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
#else
    // Standard libraries without the floating-point from_chars: strtod,
    // after refusing what from_chars would refuse and strtod would take
    // (leading blanks or '+', hexadecimal, infinities and NaN).
    if (text.empty() || text.size() > 64) return std::nullopt;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E')) return std::nullopt;
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    const std::string copy(text);
    char* end = nullptr;
    // strtod follows the locale's decimal point; "0.5" is read in full as long as the numeric
    // locale stays "C".
    value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
#endif
    if (value < min_speed || value > max_speed) return std::nullopt;
    return value;
}

// Goes through the arguments once, from left to right, and stops at the first error. When an
// option with a value is repeated, the later value replaces the earlier one.
ParseResult parse_options(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    bool keys_given = false;
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The program takes no plain arguments, so an empty argument, a lone "-" and anything
        // after "--" are errors. "--" itself has two characters and passes this test.
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            r.error = "unexpected argument " + quoted(arg);
            return r;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        std::string name;
        std::string shown;  // the option as typed, for messages
        std::optional<std::string> value;
        if (arg[1] == '-') {
            // The first '=' splits name and value, so "--record=a=b" records to "a=b". "--record="
            // gives a value that is present but empty, which apply_value refuses without touching
            // the next argument.
            const std::size_t eq = arg.find('=');
            name = arg.substr(0, eq);
            shown = name;
            if (eq != std::string::npos) value = arg.substr(eq + 1);
        } else if (arg[1] == 'C') {  // -C DIR or -CDIR
            name = "--directory";
            shown = arg.substr(0, 2);
            // All that follows the letter is the directory, an '=' included: "-C=week" means the
            // directory "=week".
            if (arg.size() > 2) value = arg.substr(2);
        } else if (arg[1] == 'h') {  // -h, alone
            if (arg.size() > 2) {
                r.error = "option '-h' takes no value";
                return r;
            }
            // From here on the short form is handled as the long one; `shown` keeps what was
            // typed.
            name = "--help";
            shown = arg.substr(0, 2);
        } else {
            r.error = "unknown option " + quoted(arg.substr(0, 2));
            return r;
        }
        if (takes_value(name)) {
            if (!value) {
                if (i + 1 >= args.size()) {
                    r.error = "option " + quoted(shown) + " needs a value";
                    return r;
                }
                // The next argument is taken whatever it looks like, so "--record --bell" records
                // to a file named "--bell". Moving `i` on keeps it from being read again as an
                // option.
                value = args[++i];
            }
            r.error = apply_value(o, name, *value);
            if (!r.error.empty()) return r;
            // Remembered apart from o.keys, whose text alone would not tell a script given by the
            // user from the default one.
            if (name == "--keys") keys_given = true;
        } else if (apply_flag(o, name)) {
            // Only the "--name=value" form can bring a value here, as in "--bell=1". The flag is
            // set by then, but the error ends the parse.
            if (value) {
                r.error = "option " + quoted(name) + " takes no value";
                return r;
            }
        } else {
            r.error = "unknown option " + quoted(name);
            return r;
        }
    }
    // Checked after the loop, so "--keys 0:R --headless" is as good as the reverse order.
    if (keys_given && !o.headless) {
        r.error = "option '--keys' works only with --headless";
        return r;
    }
    if (o.overwrite && o.record.empty()) {
        r.error = "option '--overwrite' works only with --record";
        return r;
    }
    // The default key text becomes a script before the presenter check, which may empty that
    // script for a kiosk or a later start. In the other order the default key would come back.
    if (!keys_given) o.script = parse_key_script(o.keys).script;
    r.error = check_presenter_options(o, keys_given);
    return r;
}

namespace {

// The chapters for the help, four to a line.
std::string chapter_help() {
    // Builds the list from `chapters`, numbered from 1 as chapter_named reads it, so that the help
    // and the parser agree.
    std::string out;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        std::string item = std::to_string(i + 1) + " " + std::string(chapters[i].name);
        if (i % 4 == 0) out += "                       ";
        out += item;
        // A line ends after four items or after the last one; with 13 chapters the fourth line
        // holds a single item.
        if (i % 4 == 3 || i + 1 == chapters.size()) out += "\n";
        else out += std::string(item.size() < 14 ? 14 - item.size() : 1, ' ');
    }
    return out;
}

}  // namespace

std::string usage_text() {
    std::string indented_dirs;
    // The directories are asked for at each call, so the help lists the ones the program reports
    // at that time.
    for (const auto& dir : installed_data_dirs()) indented_dirs += "  " + dir + "\n";
    // Neighbouring literals join before any + is applied, so each + must have a std::string on one
    // side; two literals with a + between them would not compile.
    return "Usage: dutyplanner-demo [OPTION]...\n"
           "Runs the self-running demonstration of DUTYPLANNER, a weekly staff-scheduling\n"
           "tool, on a 25 x 80 colour text screen.\n"
           "\n"
           "The schedule files 09-09-99.SCH and MASTER.SCH are read from the current\n"
           "directory when both are there, else from the installed sample weeks in\n" +
           indented_dirs +
           "when both are there, else the sample weeks built into the program are used.\n"
           "With -C, only DIR counts.\n"
           "\n"
           "  -C, --directory DIR  read the schedule files from DIR\n"
           "      --speed FACTOR   run the tick clock FACTOR times faster (0.1 to 100)\n"
           "      --record FILE    also write the session to FILE (asciicast v2); FILE\n"
           "                       must be a new name or, with --overwrite, a regular file\n"
           "      --overwrite      let --record replace an existing regular file\n"
           "      --headless       run without a terminal, on a virtual clock; with no\n"
           "                       --record, the recording goes to standard output\n"
           "      --keys SCRIPT    keys of a headless run: TICK:KEY,... (default 0:SPACE)\n"
           "      --colors MODE    auto, none, 16, 256 or truecolor (default auto;\n"
           "                       truecolor when headless)\n"
           "      --bell           ring the terminal bell for the key click and for\n"
           "                       keys dropped from a full keyboard buffer\n"
           "      --start-at CHAPTER\n"
           "                       start at a chapter of the pass, by number or name:\n"
           + chapter_help() +
           "      --kiosk          run unattended: the first screen goes on after 10 s,\n"
           "                       the run-again prompt answers R after 15 s; keys work\n"
           "                       as usual (headless: no key unless --keys gives one)\n"
           "      --passes N       with --kiosk: end after N passes (headless: 1)\n"
           "      --write-samples DIR  write the built-in weeks into DIR as files (never\n"
           "                       over existing ones) and exit\n"
           "  -h, --help           show this help and exit\n"
           "      --version        show the version and exit\n"
           "\n"
           "Keys: SPACEBAR pauses and resumes, Ctrl-S or Pause freezes until any key,\n"
           "Enter ends the pass; at the prompt R or Enter runs it again and any other key\n"
           "quits. Ctrl-Z suspends, Ctrl-C ends. At most 15 keys wait; more are dropped.\n"
           "Exit status: 0 done, 1 an error, 2 a usage error or no terminal,\n"
           "128 + N ended by signal N.\n";
}

// The std::string comes first so that + joins text; DP_VERSION must be something that can be
// appended to a string.
std::string version_text() { return std::string("dutyplanner-demo ") + DP_VERSION + "\n"; }

}  // namespace app
