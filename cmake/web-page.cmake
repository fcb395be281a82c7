# The page's program and its files, in ${PROJECT_BINARY_DIR}/web: index.html, quadrivox.js and
# quadrivox.wasm, the manifest, the service worker and the icon. Included from src/ in place of
# the native views; paths are relative to src/.

add_library(qv_views STATIC
  views/browser/browser_view.cpp)
target_link_libraries(qv_views PUBLIC qv_view_skeleton)

add_executable(quadrivox main_browser.cpp)
target_link_libraries(quadrivox PRIVATE qv_views qv_program_core)
set(_qv_web_dir ${PROJECT_BINARY_DIR}/web)
set_target_properties(quadrivox PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_qv_web_dir})
target_link_options(quadrivox PRIVATE
  # Key waits and pauses give the browser its main thread back (EM_ASYNC_JS in browser_view.cpp).
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384
  -sMODULARIZE -sEXPORT_NAME=createQuadrivox -sENVIRONMENT=web
  -sFILESYSTEM=0 -sEXIT_RUNTIME=0 -sINITIAL_MEMORY=8MB
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString)

# The page's own files, and a service worker whose cache is named after the hash of everything
# it serves, so that a new build replaces the old files on the next visit.
set(_qv_page_files index.html quadrivox-page.js manifest.webmanifest)
set(_qv_page_sources)
foreach(_f IN LISTS _qv_page_files)
  list(APPEND _qv_page_sources ${PROJECT_SOURCE_DIR}/web/${_f})
endforeach()
add_custom_command(
  OUTPUT ${_qv_web_dir}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT_DIR=${_qv_web_dir}
          "-DPAGE_FILES=${_qv_page_files}" -P ${PROJECT_SOURCE_DIR}/cmake/web-files.cmake
  DEPENDS quadrivox ${_qv_page_sources} ${PROJECT_SOURCE_DIR}/web/sw.js.in
          ${PROJECT_SOURCE_DIR}/packaging/quadrivox.svg
          ${PROJECT_SOURCE_DIR}/packaging/quadrivox-48.png
          ${PROJECT_SOURCE_DIR}/cmake/web-files.cmake
  COMMENT "Page files and service worker in ${_qv_web_dir}"
  VERBATIM)
add_custom_target(qv_page ALL DEPENDS ${_qv_web_dir}/sw.js)
