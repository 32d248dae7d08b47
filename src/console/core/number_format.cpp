/*
 * Turns whole numbers into padded text and leading text back into numbers, rounded_value building
 * on numeric_value.
 */
#include "console/core/number_format.h"

#include <cmath>
#include <cstdlib>

namespace console {

std::string format_number(long value) {
    std::string out(1, value < 0 ? '-' : ' ');
    // Negating in unsigned arithmetic keeps the lowest long defined, where -value would overflow.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                        : static_cast<unsigned long>(value);
    out += std::to_string(magnitude);
    out += ' ';
    return out;
}

double numeric_value(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') { number += text[i++]; digits = true; }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') { number += text[i++]; digits = true; }
    }
    // A sign or point alone, as in "-.", counts as no number.
    if (!digits) return 0.0;
    return std::strtod(number.c_str(), nullptr);
}

int rounded_value(std::string_view text) {
    double v = std::round(numeric_value(text));
    // Clamping before the cast keeps it defined for huge values, even infinity; "40000" gives
    // 32767.
    if (v > 32767.0) return 32767;
    if (v < -32768.0) return -32768;
    return static_cast<int>(v);
}

}  // namespace console
