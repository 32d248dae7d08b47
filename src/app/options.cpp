#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "app/key_script_parser.h"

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
            mode = m.mode;
            return true;
        }
    }
    return false;
}

// Applies one option that takes a value; returns an error text or "".
std::string apply_value(Options& o, std::string_view name, const std::string& value) {
    if (name == "--directory") {
        if (value.empty()) return "option '--directory' needs a directory name";
        o.directory = value;
    } else if (name == "--speed") {
        const auto speed = parse_speed(value);
        if (!speed) return "invalid speed '" + value + "' (a number from 0.1 to 100)";
        o.speed = *speed;
    } else if (name == "--record") {
        if (value.empty()) return "option '--record' needs a file name";
        o.record = value;
    } else if (name == "--keys") {
        auto parsed = parse_key_script(value);
        if (!parsed.error.empty()) return parsed.error;
        o.keys = value;
        o.script = std::move(parsed.script);
    } else if (name == "--colors") {
        if (!color_choice(value, o.colors))
            return "invalid color mode '" + value + "' (auto, none, 16, 256 or truecolor)";
    }
    return {};
}

bool takes_value(std::string_view name) {
    return name == "--directory" || name == "--speed" || name == "--record" || name == "--keys" || name == "--colors";
}

// Applies a flag option; false when name is no flag.
bool apply_flag(Options& o, std::string_view name) {
    if (name == "--headless") o.headless = true;
    else if (name == "--bell") o.bell = true;
    else if (name == "--help") o.help = true;
    else if (name == "--version") o.version = true;
    else return false;
    return true;
}

}  // namespace

std::optional<double> parse_speed(std::string_view text) {
    double value = 0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
#else
    // Standard libraries without the floating-point from_chars: strtod,
    // after refusing what from_chars would refuse and strtod would take
    // (leading blanks or '+', hexadecimal, infinities and NaN).
    if (text.empty() || text.size() > 64) return std::nullopt;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E')) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
#endif
    if (value < min_speed || value > max_speed) return std::nullopt;
    return value;
}

ParseResult parse_options(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    bool keys_given = false;
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            r.error = "unexpected argument '" + arg + "'";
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
            const std::size_t eq = arg.find('=');
            name = arg.substr(0, eq);
            shown = name;
            if (eq != std::string::npos) value = arg.substr(eq + 1);
        } else if (arg[1] == 'C') {  // -C DIR or -CDIR
            name = "--directory";
            shown = "-C";
            if (arg.size() > 2) value = arg.substr(2);
        } else {
            r.error = "unknown option '" + arg.substr(0, 2) + "'";
            return r;
        }
        if (takes_value(name)) {
            if (!value) {
                if (i + 1 >= args.size()) {
                    r.error = "option '" + shown + "' needs a value";
                    return r;
                }
                value = args[++i];
            }
            r.error = apply_value(o, name, *value);
            if (!r.error.empty()) return r;
            if (name == "--keys") keys_given = true;
        } else if (apply_flag(o, name)) {
            if (value) {
                r.error = "option '" + name + "' takes no value";
                return r;
            }
        } else {
            r.error = "unknown option '" + name + "'";
            return r;
        }
    }
    if (keys_given && !o.headless) {
        r.error = "option '--keys' works only with --headless";
        return r;
    }
    if (!keys_given) o.script = parse_key_script(o.keys).script;
    return r;
}

std::string usage_text() {
    return "Usage: dutyplanner-demo [OPTION]...\n"
           "Runs the self-running demonstration of DUTYPLANNER, a weekly staff-scheduling\n"
           "tool, on a 25 x 80 colour text screen. The schedule files 09-09-99.SCH and\n"
           "MASTER.SCH are read from the current directory.\n"
           "\n"
           "  -C, --directory DIR  read the schedule files from DIR\n"
           "      --speed FACTOR   run the tick clock FACTOR times faster (0.1 to 100)\n"
           "      --record FILE    also write the session to FILE (asciicast v2)\n"
           "      --headless       run without a terminal, on a virtual clock\n"
           "      --keys SCRIPT    keys of a headless run: TICK:KEY,... (default 0:SPACE)\n"
           "      --colors MODE    auto, none, 16, 256 or truecolor (default auto;\n"
           "                       truecolor when headless)\n"
           "      --bell           ring the terminal bell for the key click\n"
           "      --help           show this help and exit\n"
           "      --version        show the version and exit\n"
           "\n"
           "Keys: SPACEBAR pauses and resumes, Enter ends the pass; at the prompt R or\n"
           "Enter runs it again and any other key quits. Ctrl-Z suspends, Ctrl-C ends.\n"
           "Exit status: 0 done, 1 an error, 2 a usage error or no terminal,\n"
           "128 + N ended by signal N.\n";
}

std::string version_text() { return std::string("dutyplanner-demo ") + DP_VERSION + "\n"; }

}  // namespace app
