# Kept for use offline, and installable. The web app manifest and its icons
# (drawn by web/build/icons.js) go into the site; then, last of all, once every other file is in the site, the service
# worker: web/build/write-sw.js writes site/sw.js from web/service-worker/service-worker.js
# with the list of the site's files, each with a hash of its contents, and a
# key for the whole. It runs on every build (it takes a moment) and leaves
# sw.js alone when nothing changed.

set(icons ${SUITE_SITE_DIR}/icon.svg ${SUITE_SITE_DIR}/icon-192.png
          ${SUITE_SITE_DIR}/icon-512.png ${SUITE_SITE_DIR}/icon-maskable-512.png)
add_custom_command(OUTPUT ${icons}
  COMMAND ${SUITE_NODE} ${web}/build/icons.js ${SUITE_SITE_DIR}
  DEPENDS ${web}/build/icons.js
  COMMENT "Drawing the page's icons" VERBATIM)
add_custom_command(OUTPUT ${SUITE_SITE_DIR}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${web}/page/manifest.webmanifest ${SUITE_SITE_DIR}
  DEPENDS ${web}/page/manifest.webmanifest
  COMMENT "Putting the web app manifest in the site" VERBATIM)
add_custom_target(installable DEPENDS ${icons} ${SUITE_SITE_DIR}/manifest.webmanifest)
add_dependencies(installable page_files)

# The target `site` is the whole site, ready to be served (./run --web
# builds it): its service worker comes last, after everything else.
add_custom_target(site ALL
  COMMAND ${SUITE_NODE} ${web}/build/write-sw.js ${SUITE_SITE_DIR} ${web}/service-worker/service-worker.js
  COMMENT "Listing the site's files for its service worker"
  VERBATIM)
add_dependencies(site page_files installable)
foreach(prog IN LISTS SUITE_PROGRAMS)
  if(TARGET ${prog}_page)
    add_dependencies(site ${prog}_page)
  endif()
endforeach()
# Each program's sources and the roster tool built for the page, when the
# build has them.
foreach(target IN ITEMS source_files roster_tool)
  if(TARGET ${target})
    add_dependencies(site ${target})
  endif()
endforeach()
