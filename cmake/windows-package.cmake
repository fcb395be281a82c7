# The Windows package: a zip with quadrivox.exe (static: no DLL beside it), the licences and a
# short README, in one folder. Included by the top-level CMakeLists.txt on Windows, in place of
# the Debian package's rules (cmake/install.cmake).
#
#   cpack --config build-windows/CPackConfig.cmake   build-windows/quadrivox-<version>-windows-x64.zip

install(TARGETS quadrivox RUNTIME DESTINATION .)
# Windows opens .txt files with a text editor; the files without an extension it would not.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE.GPL-2 DESTINATION . RENAME LICENSE.GPL-2.txt)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE.unifont DESTINATION . RENAME LICENSE.unifont.txt)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt
              ${PROJECT_SOURCE_DIR}/packaging/windows/LICENSE.runtime.txt
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quadrivox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME quadrivox-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The program without its debugging symbols.
set(CPACK_STRIP_FILES ON)
include(CPack)
