# Script mode (cmake -P): writes OUTPUT, a C++ source holding the files
# named in INPUTS (separated by "|") as character arrays, with the
# definition of files::builtin_weeks().
string(REPLACE "|" ";" inputs "${INPUTS}")
set(arrays "")
set(entries "")
set(index 0)
foreach(input IN LISTS inputs)
  get_filename_component(name "${input}" NAME)
  file(READ "${input}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # Every byte as a character literal, 16 to a line.
  set(bytes "")
  set(at 0)
  while(at LESS digits)
    string(SUBSTRING "${hex}" ${at} 32 chunk)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," chunk "${chunk}")
    string(APPEND bytes "${chunk}\n    ")
    math(EXPR at "${at} + 32")
  endwhile()
  string(APPEND arrays "// ${name}, ${size} bytes.\nconstexpr char week_${index}[] = {\n    ${bytes}'\\0'};\n\n")
  string(APPEND entries "    {\"${name}\", std::string_view(week_${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(source "// Made at build time from the sample weeks in data/; not to be edited.
#include \"files/builtin_weeks.h\"

namespace files {
namespace {

${arrays}constexpr BuiltinWeek weeks[] = {
${entries}};

}  // namespace

std::span<const BuiltinWeek> builtin_weeks() { return weeks; }

}  // namespace files
")
# Rewritten only when it changes, so that an unchanged week rebuilds nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL source)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${source}")
