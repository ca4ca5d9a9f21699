# The Debian package, console-suite_1.0.0_ARCH.deb, made by CPack's DEB
# generator: the programs, heroroster and the launcher console-suite in
# /usr/bin, the launchers' shared part and the list of programs in
# /usr/share/console-suite, a manual page for each command, and in
# /usr/share/doc/console-suite the copyright, the changelog and the sample
# roster (examples/input.dat). herobook is built to keep its data files in
# the directory it is started in (HEROBOOK_DATA_DIR "."), since one shared
# system directory would have to be writable by every user; the sample
# roster that herobook's own installation puts at the top of the prefix is
# left out (only the default component is packaged).

if(NOT HEROBOOK_DATA_DIR STREQUAL ".")
  message(FATAL_ERROR "The Debian package needs HEROBOOK_DATA_DIR \".\" (the package preset sets it)")
endif()
if(NOT SUITE_MANPAGES)
  message(FATAL_ERROR "The Debian package needs the manual pages (SUITE_MANPAGES ON; the package preset sets it)")
endif()
find_program(SUITE_GZIP gzip REQUIRED)

set(deb_source ${PROJECT_SOURCE_DIR}/packaging/debian)
set(deb_doc share/doc/console-suite)
# The changelog, compressed without a time stamp, as Debian wants it.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/deb/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/deb
  COMMAND ${SUITE_GZIP} -n -9 -c ${deb_source}/changelog > ${CMAKE_BINARY_DIR}/deb/changelog.gz
  DEPENDS ${deb_source}/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(deb_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/deb/changelog.gz)
install(FILES ${deb_source}/copyright ${CMAKE_BINARY_DIR}/deb/changelog.gz DESTINATION ${deb_doc})
install(FILES ${HEROBOOK_SAMPLE} DESTINATION ${deb_doc}/examples RENAME input.dat)
install(FILES ${deb_source}/lintian-overrides DESTINATION share/lintian/overrides
        RENAME console-suite)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME console-suite)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "The console-suite authors")
set(CPACK_PACKAGE_CONTACT "The console-suite authors <console-suite@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The console-suite authors <console-suite@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "classic programming exercises as small console programs")
set(CPACK_PACKAGE_DESCRIPTION "Twenty-two small console programs, each a classic programming
exercise done properly: a roster of heroes kept in a linked chain and a
binary data file, chains of scores and integers, file tools (saving numbers
to a text file, copying and joining files), array, string and arithmetic
programs. Each one prompts, reads what is typed, prints its result and
never crashes or hangs on bad input. Four of them speak Chinese (GBK); the
launcher console-suite shows their text on a UTF-8 terminal through luit.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "x11-utils, xfonts-encodings")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Only the default component (see above).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};console-suite;Unspecified;/")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
