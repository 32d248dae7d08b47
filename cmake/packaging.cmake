# Installing, the static executable and the Debian package.
#
# `cmake --install` puts the program in bin/, the sample weeks in
# share/dutyplanner-demo/, the manual page (its paths filled in for the
# prefix being installed to, and compressed) in share/man/man1/, and the
# copyright and changelog in share/doc/dutyplanner-demo/. CPack makes a
# .deb of the same files under /usr. With DP_STATIC the program is linked
# statically, the C++ runtime included (`make dist`).
include(GNUInstallDirs)

option(DP_STATIC "Link the program statically, C++ runtime included" OFF)
if(DP_STATIC)
  target_link_options(dutyplanner-demo PRIVATE -static)
  set(DP_DIST_DIR ${CMAKE_SOURCE_DIR}/dist CACHE PATH "Where `make dist` puts what it makes")
  string(TOLOWER "${CMAKE_SYSTEM_NAME}" dp_system)
  add_custom_target(dist_static
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DP_DIST_DIR}
    COMMAND ${CMAKE_STRIP} -o ${DP_DIST_DIR}/dutyplanner-demo-${PROJECT_VERSION}-${dp_system}-${CMAKE_SYSTEM_PROCESSOR}
            $<TARGET_FILE:dutyplanner-demo>
    DEPENDS dutyplanner-demo
    COMMENT "Writing the static executable to ${DP_DIST_DIR}"
    VERBATIM)
endif()

set(DP_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/dutyplanner-demo)
install(TARGETS dutyplanner-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DP_SAMPLE_WEEK_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/dutyplanner-demo)
install(FILES packaging/copyright DESTINATION ${DP_DOC_DIR})

# The manual page for reading in the build tree (man ./build/dutyplanner-demo.1).
set(DP_DATA_DIR ${DP_INSTALL_DATA_DIR})
configure_file(docs/dutyplanner-demo.1 ${CMAKE_BINARY_DIR}/dutyplanner-demo.1 @ONLY)

# The manual page and the changelog are filled in and compressed when
# installing, so that the page names the data directory of the prefix
# actually installed to (`cmake --install build --prefix P`).
configure_file(packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
find_program(DP_GZIP gzip)
install(CODE "
  set(DP_GZIP \"${DP_GZIP}\")
  set(DP_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(DP_COMPRESSED
    \"${CMAKE_SOURCE_DIR}/docs/dutyplanner-demo.1|${CMAKE_INSTALL_MANDIR}/man1\"
    \"${CMAKE_BINARY_DIR}/packaging/changelog|${DP_DOC_DIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/install_compressed.cmake\")
")

# The Debian package: `cpack` in a build folder configured with
# -DCMAKE_INSTALL_PREFIX=/usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dutyplanner-demo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "dutyplanner-demo developers <dutyplanner-demo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running demonstration of a weekly staff-scheduling tool")
# The long description; CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "On a 25 x 80 colour text screen in the terminal, the demonstration of
DUTYPLANNER types its own sentences, loads a week's schedule, tours the
set-up screens, edits shifts so that the hours change on screen, compares
the week with a master schedule and ends with a run-again prompt. It can
also record a whole pass as an asciicast file without a terminal.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
