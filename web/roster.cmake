# herobook's roster as a table on the page (site/roster.js): the roster tool
# built for the page, as site/tools/heroroster.mjs (a module, whose default
# export makes an instance) and heroroster.wasm. The page makes
# a fresh instance of it for every pack or unpack, with the working
# directory's files in its memory, and hands it the conversion between
# UTF-8 and GBK (the page's GBK table), which its C library lacks. It talks
# UTF-8, so it is built from the source as written, not from the GBK copy.
add_executable(roster_tool ${PROJECT_SOURCE_DIR}/tools/heroroster/main.cpp)
set_target_properties(roster_tool PROPERTIES
  OUTPUT_NAME heroroster SUFFIX .mjs RUNTIME_OUTPUT_DIRECTORY ${SUITE_SITE_DIR}/tools)
target_link_options(roster_tool PRIVATE
  -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=heroroster_tool -sINVOKE_RUN=0
  -sFORCE_FILESYSTEM=1 -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"callMain\"]")
