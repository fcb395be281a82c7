# The page's program and its files, in ${PROJECT_BINARY_DIR}/web: index.html, quadrivox.js and
# quadrivox.wasm, the manifest, the service worker and the icon. Included from src/ in place of
# the native views; paths are relative to src/.

add_library(qv_views STATIC
  views/browser/browser_view.cpp)
target_link_libraries(qv_views PUBLIC qv_view_skeleton)

add_executable(quadrivox main_browser.cpp program/page_host_browser.cpp)
target_link_libraries(quadrivox PRIVATE qv_views qv_program_core)
set(_qv_web_dir ${PROJECT_BINARY_DIR}/web)
set_target_properties(quadrivox PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_qv_web_dir})
target_link_options(quadrivox PRIVATE
  # Key waits and pauses give the browser its main thread back (EM_ASYNC_JS in browser_view.cpp).
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384
  -sMODULARIZE -sEXPORT_NAME=createQuadrivox -sENVIRONMENT=web
  -sFILESYSTEM=0 -sEXIT_RUNTIME=0 -sINITIAL_MEMORY=8MB
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  # A first visit stays within its download budget (tests/web/page.test.mjs): wasm-opt for
  # size, the small allocator (the program allocates little), and no loader code for what every
  # browser has (TextDecoder) or for module settings the page never gives.
  -Oz -sMALLOC=emmalloc -sTEXTDECODER=2 -sINCOMING_MODULE_JS_API=[instantiateWasm]
  # Asyncify instruments every function that might be on the stack while the program waits,
  # and with exceptions that is nearly all of them. These never are: the arithmetic, the
  # calculators' formulas (neither reaches the console) and the library's strings, vectors,
  # clocks and error classes.
  "-sASYNCIFY_REMOVE=qv::soft::*,*qv::calc::*,std::__2::basic_string*,std::__2::vector*,std::__2::chrono::*,*std::__2::operator+*,std::*_error::*")

# The page's own files, and a service worker whose cache is named after the hash of everything
# it serves, so that a new build replaces the old files on the next visit.
set(_qv_page_files index.html quadrivox-page.js quadrivox-reader.js manifest.webmanifest)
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
