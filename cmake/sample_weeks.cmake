# Where the program's sample weeks come from.
#
# Built in: the repository holds one copy of the two weeks, in data/; a
# build step turns those files into a C++ source of character arrays
# (cmake/embed_weeks.cmake), compiled into the library dp_builtin_weeks,
# which the loader's library links.
#
# Installed: the data directory the install prefix gives, and the
# relative way from the program's directory to it (for a copy installed
# under another prefix), written into the header app/install_paths.h, which
# only the app's library sees (DP_INSTALL_PATHS_DIR).
include(GNUInstallDirs)

set(DP_SAMPLE_WEEK_FILES
  ${CMAKE_SOURCE_DIR}/data/09-09-99.SCH
  ${CMAKE_SOURCE_DIR}/data/MASTER.SCH)
set(DP_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(DP_BUILTIN_WEEKS_SOURCE ${DP_GENERATED_DIR}/builtin_weeks.cpp)
string(REPLACE ";" "|" dp_week_inputs "${DP_SAMPLE_WEEK_FILES}")
add_custom_command(OUTPUT ${DP_BUILTIN_WEEKS_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${DP_BUILTIN_WEEKS_SOURCE} -DINPUTS=${dp_week_inputs}
          -P ${CMAKE_CURRENT_LIST_DIR}/embed_weeks.cmake
  DEPENDS ${DP_SAMPLE_WEEK_FILES} ${CMAKE_CURRENT_LIST_DIR}/embed_weeks.cmake
  COMMENT "Building the sample weeks into the program"
  VERBATIM)

set(DP_INSTALL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/dutyplanner-demo)
file(RELATIVE_PATH DP_DATA_DIR_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${DP_INSTALL_DATA_DIR})
get_filename_component(DP_BIN_DIR_NAME ${CMAKE_INSTALL_FULL_BINDIR} NAME)
set(DP_INSTALL_PATHS_DIR ${CMAKE_BINARY_DIR}/generated-app)
configure_file(${CMAKE_CURRENT_LIST_DIR}/install_paths.h.in ${DP_INSTALL_PATHS_DIR}/app/install_paths.h @ONLY)

add_library(dp_builtin_weeks STATIC ${DP_BUILTIN_WEEKS_SOURCE})
target_include_directories(dp_builtin_weeks PUBLIC ${CMAKE_SOURCE_DIR}/src)
