# Fails when a file under SRC (a src/ tree) includes a header of a folder
# its layer may not use. Run as: cmake -DSRC=<dir> -P check_includes.cmake
#   console/core      itself
#   console/terminal  console/core, itself
#   console/browser   console/core, itself
#   stage             console/core, itself
#   a scene folder    console/core, stage, itself (files, schedule, setup, opening_closing)
#   export            console/core, stage, itself (files made from a pass; only app uses it)
#   app               everything
# Every file names its line and the include that breaks the rule.
cmake_minimum_required(VERSION 3.20)
if(NOT SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<src dir> -P check_includes.cmake")
endif()

set(scene_folders files schedule setup opening_closing)
set(console_parts console/core console/terminal console/browser)

# The layer of a path under src/: console/<part> for the console, else its
# first folder.
function(layer_of path out)
  string(REGEX MATCH "^console/[^/]+/" part "${path}")
  if(part)
    string(REGEX REPLACE "/$" "" part "${part}")
    set(${out} "${part}" PARENT_SCOPE)
  else()
    string(REGEX MATCH "^[^/]+/" folder "${path}")
    string(REPLACE "/" "" folder "${folder}")
    set(${out} "${folder}" PARENT_SCOPE)
  endif()
endfunction()

get_filename_component(SRC "${SRC}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
if(NOT sources)
  message(FATAL_ERROR "no sources under ${SRC}")
endif()
set(faults "")
foreach(rel IN LISTS sources)
  layer_of("${rel}" layer)
  if(layer STREQUAL "app" OR NOT rel MATCHES "/")
    continue()
  elseif(layer STREQUAL "console/core")
    set(allowed console/core)
  elseif(layer IN_LIST console_parts)
    set(allowed console/core ${layer})
  elseif(layer STREQUAL "stage")
    set(allowed console/core stage)
  elseif(layer IN_LIST scene_folders OR layer STREQUAL "export")
    set(allowed console/core stage ${layer})
  else()
    list(APPEND faults "${rel}: the folder ${layer} is not one of the layers")
    continue()
  endif()
  list(JOIN allowed ", " allowed_text)
  file(STRINGS ${SRC}/${rel} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    layer_of("${header}" included)
    if(included STREQUAL "")
      list(APPEND faults "${rel}: includes \"${header}\" without its folder")
    elseif(NOT included IN_LIST allowed)
      list(APPEND faults "${rel}: includes \"${header}\", but ${layer} may include only ${allowed_text}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "forbidden includes:\n  ${text}")
endif()
message(STATUS "every include under ${SRC} keeps to its layer")
