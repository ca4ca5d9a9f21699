# The programs' sources for a compiler without -fexec-charset (Clang, for
# WebAssembly): every .cpp and .hpp of the programs' directories is rewritten
# into the build tree, each Chinese character of a narrow string literal as
# the \x escapes of its GBK bytes, so the programs print the same bytes as
# when GCC compiles them. SUITE_SOURCE_ROOT is the rewritten tree, laid out
# as the source tree; the target gbk_sources makes it, and every target
# compiled from it depends on it (web/CMakeLists.txt).

find_program(SUITE_NODE NAMES node nodejs REQUIRED)
set(converter ${PROJECT_SOURCE_DIR}/web/build/gbk_literals.js)

# One command for each program's directory, so that a change rewrites only
# that directory.
set(gbk_outputs "")
foreach(prog IN LISTS SUITE_PROGRAMS)
  set(dir ${SUITE_PROGRAM_DIR_${prog}})
  file(GLOB inputs CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.hpp)
  list(TRANSFORM inputs PREPEND ${SUITE_SOURCE_ROOT}/ OUTPUT_VARIABLE outputs)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${SUITE_NODE} ${converter} ${PROJECT_SOURCE_DIR} ${SUITE_SOURCE_ROOT} ${inputs}
    DEPENDS ${inputs} ${converter} ${PROJECT_SOURCE_DIR}/web/shared/gbk.js
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Writing the Chinese literals of ${dir} as GBK bytes"
    VERBATIM)
  list(APPEND gbk_outputs ${outputs})
endforeach()
add_custom_target(gbk_sources DEPENDS ${gbk_outputs})

