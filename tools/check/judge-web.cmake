# The checker's judge for the web page (the web preset): the plan and the
# judgement of a check (check_judge's sources) with judge_web.cpp, as an ES
# module, site/judge/judge.mjs and judge.wasm, that web/shared/judge.js
# loads. The suite's files it plans from are its own, under /suite: the
# README, the case lists, the list of programs, herobook's sample roster and
# the table of GBK that the machine's iconv gives (gbk.hpp), made by
# gbk-table in the build for this machine (web/CMakeLists.txt's host_build).
set(gbk_table ${CMAKE_CURRENT_BINARY_DIR}/gbk.table)
set(gbk_table_tool ${SUITE_HOST_DIR}/bin/gbk-table)
add_custom_command(OUTPUT ${gbk_table}
  COMMAND ${gbk_table_tool} ${gbk_table}
  DEPENDS host_build ${gbk_table_tool}
  COMMENT "Writing the table of GBK for the judge" VERBATIM)
add_custom_target(judge_gbk_table DEPENDS ${gbk_table})

list(TRANSFORM judge_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
add_executable(judge ${judge_sources} ${CMAKE_CURRENT_SOURCE_DIR}/judge_web.cpp)
target_include_directories(judge PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(judge judge_gbk_table herobook_sample)
file(GLOB case_lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/cases/*.cases)
set(embedded
  ${PROJECT_SOURCE_DIR}/README.md@/suite/README.md
  ${PROJECT_SOURCE_DIR}/tests/cases@/suite/cases
  ${PROJECT_SOURCE_DIR}/programs@/suite/programs
  ${HEROBOOK_SAMPLE}@/suite/herobook-sample.dat
  ${gbk_table}@/suite/gbk.table)
set(embed_options "")
foreach(file IN LISTS embedded)
  list(APPEND embed_options "SHELL:--embed-file ${file}")
endforeach()
target_link_options(judge PRIVATE -lembind -sMODULARIZE=1 -sEXPORT_ES6=1 -sENVIRONMENT=web,worker,node
  -sEXPORT_NAME=judgeModule -sALLOW_MEMORY_GROWTH=1 -sEMBIND_STD_STRING_IS_UTF8=0 ${embed_options}
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/judge_node.js")
set_target_properties(judge PROPERTIES
  SUFFIX ".mjs" RUNTIME_OUTPUT_DIRECTORY ${SUITE_SITE_DIR}/judge
  LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/judge_node.js;${PROJECT_SOURCE_DIR}/README.md;${case_lists};${PROJECT_SOURCE_DIR}/programs;${HEROBOOK_SAMPLE};${gbk_table}")
add_dependencies(site judge)
