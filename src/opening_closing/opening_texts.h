// The texts of the opening scenes, exactly as the screen shows them: the
// instructions of the notice screen, the six introduction sentences and
// the file-loading screen with its date prompt and the date typed into it.
#pragma once

#include <array>
#include <string_view>

namespace opening_closing {

inline constexpr std::string_view instruction_1 = " At anytime during the program:";
inline constexpr std::string_view instruction_2 = " To *SUSPEND the program press the SPACEBAR.";
inline constexpr std::string_view instruction_3 = " To RESUME the program press the SPACEBAR again.";
inline constexpr std::string_view instruction_4 = " To END the program press the Enter key.";
inline constexpr std::string_view instruction_5 = "*The program finishes its current sentence and pauses.";
inline constexpr std::string_view instruction_6 = " For instant pause press Alt & Break keys together.";

// The "press the spacebar" line of the notice screen, in three colours.
inline constexpr std::string_view press_the = " Press the ";
inline constexpr std::string_view press_key = "spacebar";
inline constexpr std::string_view press_rest = " now to resume. ";

// Replaces the maker's notice on row 25 once the introduction begins.
inline constexpr std::string_view control_line =
    " Press the Spacebar to suspend and restart  or  the Enter key to Quit ";

// An introduction sentence, the row it is typed on from column 12, and
// where pause checks stand: after the positioning (so a suspension keeps
// the cursor where the sentence starts) and after the typing.
struct IntroSentence {
    int row;
    std::string_view text;
    bool pause_before;
    bool pause_after;
};

inline constexpr std::array<IntroSentence, 6> intro_sentences{{
    {11, "This is DUTYPLANNER, a scheduling tool for busy managers.", false, false},
    {13, "What you are watching is the actual program running while", true, false},
    {14, "entering its own data. You can see how it works without", true, true},
    {15, "learning how to use a new program.", false, false},
    {17, "When you actually USE the program, it is almost this ", true, false},
    {18, "easy with ON SCREEN help and MENUS to guide you along.", true, false},
}};
inline constexpr int intro_col = 12;

inline constexpr std::string_view loading_title = "FILE LOADING ROUTINE";
inline constexpr std::string_view loading_press = " PRESS ";
inline constexpr std::string_view loading_press_key = "(F7)";
inline constexpr std::string_view loading_press_rest = " for Directory ";
// The placeholder "00-00-00" stands in columns 45 to 52 from column 26.
inline constexpr std::string_view date_prompt = "Enter file date    00-00-00         ";
inline constexpr std::string_view loading_keys_1 = " FUNCTION KEYS AVAILABLE (F7) DIRectory ";
inline constexpr std::string_view loading_keys_2 = " (F8) LAST SCREEN  (F10) HELP ";
inline constexpr std::string_view typed_date = "09-09-99";

static_assert(control_line.size() == 70);
static_assert(date_prompt.size() == 36 && date_prompt.substr(19, 8) == "00-00-00");
static_assert(loading_keys_1.size() + loading_keys_2.size() == 70);

}  // namespace opening_closing
