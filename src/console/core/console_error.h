// The error a console operation raises for an argument outside its range;
// it ends the program, whose main restores the terminal and reports it.
#pragma once

#include <stdexcept>
#include <string>

namespace console {

class ConsoleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ConsoleError unless lo <= value <= hi, naming the operation and the value.
void require_range(const char* operation, const char* what, long value, long lo, long hi);

}  // namespace console
