# Each program's sources, for the page to show beside its run: the files of
# the program's directory that its page build (NAME_page, and the libraries
# it links, such as NAME_modules) is compiled from, with the directory's
# headers, copied as written in the repository (UTF-8, not the GBK-rewritten
# copies the compiler is given) to site/source/NAME/. site/sources.json names
# each program's files, the one with main() first. The highlighter that the
# page colours them with (@highlightjs/cdn-assets, pinned in
# web/package-lock.json: its ES modules, the core and the C++ grammar) goes to
# site/vendor/highlight/ with its license. The target source_files does all
# of it, and copies a program's files again when one of them changes.

set(source_site ${SUITE_SITE_DIR}/source)
set(source_outputs "")
set(source_entries "")

# source_target_files(TARGET OUT): the sources TARGET is compiled from,
# followed through the targets it links.
function(source_target_files target out)
  set(found "")
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue each)
    if(NOT TARGET ${each} OR each IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${each})
    get_target_property(type ${each} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(files ${each} SOURCES)
    get_target_property(dir ${each} SOURCE_DIR)
    foreach(file IN LISTS files)
      cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${dir} NORMALIZE)
      list(APPEND found ${file})
    endforeach()
    get_target_property(linked ${each} LINK_LIBRARIES)
    if(linked)
      list(APPEND queue ${linked})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

foreach(prog IN LISTS SUITE_PROGRAMS)
  if(NOT TARGET ${prog}_page)
    continue()
  endif()
  set(dir ${SUITE_PROGRAM_DIR_${prog}})
  # The compiled files of the program's directory (the page's own terminal
  # glue lies elsewhere and is left out), by their names in the directory.
  source_target_files(${prog}_page compiled)
  set(names "")
  foreach(file IN LISTS compiled)
    cmake_path(IS_PREFIX SUITE_SOURCE_ROOT ${file} NORMALIZE in_tree)
    if(NOT in_tree)
      continue()
    endif()
    cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${SUITE_SOURCE_ROOT} OUTPUT_VARIABLE relative)
    cmake_path(GET relative PARENT_PATH parent)
    if(parent STREQUAL dir)
      cmake_path(GET relative FILENAME name)
      list(APPEND names ${name})
    endif()
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${dir}
       ${PROJECT_SOURCE_DIR}/${dir}/*.hpp ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  list(APPEND names ${headers})
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  if(NOT names)
    continue()
  endif()
  # main.cpp, the file with main(), comes first.
  if("main.cpp" IN_LIST names)
    list(REMOVE_ITEM names main.cpp)
    list(PREPEND names main.cpp)
  endif()

  set(inputs ${names})
  list(TRANSFORM inputs PREPEND ${PROJECT_SOURCE_DIR}/${dir}/)
  set(outputs ${names})
  list(TRANSFORM outputs PREPEND ${source_site}/${prog}/)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${source_site}/${prog}
    COMMAND ${CMAKE_COMMAND} -E copy ${inputs} ${source_site}/${prog}
    DEPENDS ${inputs}
    COMMENT "Putting ${prog}'s sources into the site"
    VERBATIM)
  list(APPEND source_outputs ${outputs})

  list(TRANSFORM names PREPEND "\"")
  list(TRANSFORM names APPEND "\"")
  list(JOIN names ", " quoted)
  list(APPEND source_entries "  \"${prog}\": [${quoted}]")
endforeach()

# The list of each program's files, written where the build writes its own
# files and copied into the site with them.
list(JOIN source_entries ",\n" source_entries)
set(source_list ${CMAKE_CURRENT_BINARY_DIR}/sources.json)
file(GENERATE OUTPUT ${source_list} CONTENT "{\n${source_entries}\n}\n")

set(highlight ${modules}/@highlightjs/cdn-assets)
set(highlight_files ${highlight}/es/core.min.js ${highlight}/es/languages/cpp.min.js)
set(highlight_outputs
  ${SUITE_SITE_DIR}/vendor/highlight/core.min.js ${SUITE_SITE_DIR}/vendor/highlight/cpp.min.js
  ${SUITE_SITE_DIR}/vendor/LICENSE-highlight.js.txt)
add_custom_command(
  OUTPUT ${SUITE_SITE_DIR}/sources.json ${highlight_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SUITE_SITE_DIR}/vendor/highlight
  COMMAND ${CMAKE_COMMAND} -E copy ${source_list} ${SUITE_SITE_DIR}/sources.json
  COMMAND ${CMAKE_COMMAND} -E copy ${highlight_files} ${SUITE_SITE_DIR}/vendor/highlight
  COMMAND ${CMAKE_COMMAND} -E copy ${highlight}/LICENSE ${SUITE_SITE_DIR}/vendor/LICENSE-highlight.js.txt
  DEPENDS ${source_list} ${highlight_files} ${highlight}/LICENSE
  COMMENT "Putting the list of sources and the highlighter into the site"
  VERBATIM)
list(APPEND source_outputs ${SUITE_SITE_DIR}/sources.json ${highlight_outputs})

add_custom_target(source_files ALL DEPENDS ${source_outputs})
