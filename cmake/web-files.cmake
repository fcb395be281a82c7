# Copies the page's files next to the built program and writes the service worker, whose cache
# name is the hash of every file it serves. Run as: cmake -DSOURCE_DIR=... -DOUT_DIR=...
# -DPAGE_FILES=a;b -P web-files.cmake

# Scripts go out without their comment lines and indentation, for a first visit's download
# budget; every line of code stays a line, so the code is the same.
foreach(_f IN LISTS PAGE_FILES)
  if(_f MATCHES "[.]js$")
    file(READ ${SOURCE_DIR}/web/${_f} _text)
    string(REGEX REPLACE "\n[ ]+" "\n" _text "${_text}")
    string(REGEX REPLACE "\n//[^\n]*" "" _text "${_text}")
    string(REGEX REPLACE "\n\n+" "\n" _text "${_text}")
    file(WRITE ${OUT_DIR}/${_f} "${_text}")
  else()
    configure_file(${SOURCE_DIR}/web/${_f} ${OUT_DIR}/${_f} COPYONLY)
  endif()
endforeach()
configure_file(${SOURCE_DIR}/packaging/quadrivox.svg ${OUT_DIR}/quadrivox.svg COPYONLY)
configure_file(${SOURCE_DIR}/packaging/quadrivox-48.png ${OUT_DIR}/quadrivox-48.png COPYONLY)

set(_served ${PAGE_FILES} quadrivox.js quadrivox.wasm quadrivox.svg quadrivox-48.png)
set(_all "")
set(QV_SERVED_FILES "")
foreach(_f IN LISTS _served)
  file(SHA256 ${OUT_DIR}/${_f} _h)
  string(APPEND _all "${_h}")
  string(APPEND QV_SERVED_FILES "  './${_f}',\n")
endforeach()
string(SHA256 _all_hash "${_all}")
string(SUBSTRING "${_all_hash}" 0 16 QV_CACHE_VERSION)
configure_file(${SOURCE_DIR}/web/sw.js.in ${OUT_DIR}/sw.js @ONLY)
