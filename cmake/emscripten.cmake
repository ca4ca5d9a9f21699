# WebAssembly with Debian's emscripten: its own toolchain, with the compiler
# driver run so that it finds the node modules it needs (acorn), which
# Debian keeps in /usr/share/nodejs.
set(SUITE_EMSCRIPTEN_TOOLCHAIN /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
if(NOT EXISTS ${SUITE_EMSCRIPTEN_TOOLCHAIN})
  message(FATAL_ERROR "emscripten is not installed (apt-get install emscripten)")
endif()
include(${SUITE_EMSCRIPTEN_TOOLCHAIN})
if(IS_DIRECTORY /usr/share/nodejs)
  set(ENV{NODE_PATH} "/usr/share/nodejs")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
