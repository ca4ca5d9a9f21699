# The manual pages: one a command (every program, heroroster and
# console-suite), made from the command's section of the README by
# tools/manpages/readme-to-man.js and go-md2man, gzipped, and installed in
# share/man/man1.
find_program(SUITE_NODE NAMES node nodejs REQUIRED)
find_program(SUITE_GO_MD2MAN go-md2man REQUIRED)
find_program(SUITE_GZIP gzip REQUIRED)

set(manpage_generator ${PROJECT_SOURCE_DIR}/tools/manpages/readme-to-man.js)
set(manpage_dir ${CMAKE_BINARY_DIR}/man/man1)
set(manpage_work ${CMAKE_BINARY_DIR}/man/work)
file(MAKE_DIRECTORY ${manpage_dir} ${manpage_work})
# herobook's page names the directory of its data files, as this build has
# it (lists/herobook/CMakeLists.txt sets it when herobook is built).
if(DEFINED HEROBOOK_DATA_DIR)
  set(manpage_herobook_dir "${HEROBOOK_DATA_DIR}")
else()
  set(manpage_herobook_dir "${CMAKE_BINARY_DIR}/herobook-data")
endif()

# The Debian package keeps the sample roster among its examples; herobook's
# page says so.
set(manpage_sample "")
if(SUITE_DEB)
  set(manpage_sample "${CMAKE_INSTALL_PREFIX}/share/doc/console-suite/examples/input.dat")
endif()

set(SUITE_MANPAGE_COMMANDS ${SUITE_PROGRAMS} heroroster console-suite)
set(manpages "")
foreach(name IN LISTS SUITE_MANPAGE_COMMANDS)
  set(md ${manpage_work}/${name}.md)
  set(roff ${manpage_work}/${name}.1)
  set(page ${manpage_dir}/${name}.1.gz)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${SUITE_NODE} ${manpage_generator} ${PROJECT_SOURCE_DIR}/README.md
            ${PROJECT_SOURCE_DIR}/programs "${manpage_herobook_dir}" ${name} ${md}
            "${manpage_sample}"
    COMMAND ${SUITE_GO_MD2MAN} -in ${md} -out ${roff}
    COMMAND ${SUITE_NODE} ${manpage_generator} --escape-literals ${roff}
    COMMAND ${SUITE_GZIP} -n -9 -f ${roff}
    COMMAND ${CMAKE_COMMAND} -E rename ${roff}.gz ${page}
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/programs ${manpage_generator}
    COMMENT "Manual page ${name}(1)"
    VERBATIM)
  list(APPEND manpages ${page})
endforeach()
add_custom_target(manpages ALL DEPENDS ${manpages})
install(FILES ${manpages} DESTINATION share/man/man1)

if(SUITE_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/manpages ${CMAKE_BINARY_DIR}/tests/manpages)
endif()
