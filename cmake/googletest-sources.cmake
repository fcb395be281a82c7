# GoogleTest built from its sources (Debian's googletest package), for the builds that have no
# GoogleTest of their own to find: the page's (wasm) and Windows' (MinGW). `build` names the
# build in the message when the sources are missing. The targets are GTest::gtest and
# GTest::gtest_main, as find_package names them.
function(qv_googletest_from_sources build)
  set(QV_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for ${build}")
  if(NOT EXISTS ${QV_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "${build}'s tests need GoogleTest's sources in ${QV_GOOGLETEST_SOURCE} "
                        "(Debian: apt-get install googletest), or -DBUILD_TESTING=OFF")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QV_GOOGLETEST_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its warnings are not ours to mend: warnings as errors are for this project's own code.
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
endfunction()
