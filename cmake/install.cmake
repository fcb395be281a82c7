# Install rules and the Debian package.
#
#   cmake --install build --prefix /usr/local      the program, its man page, desktop entry, icon
#   cpack --config build/CPackConfig.cmake          build/quadrivox_<version>_<arch>.deb

include(GNUInstallDirs)

install(TARGETS quadrivox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian wants man pages and the changelog compressed, and reproducibly so (-n: no name or time
# in the header).
find_program(QV_GZIP gzip)
function(qv_install_compressed source destination name)
  if(QV_GZIP)
    set(compressed ${PROJECT_BINARY_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${compressed}
                       COMMAND ${QV_GZIP} -9 -n -c ${source} > ${compressed}
                       DEPENDS ${source}
                       COMMENT "Compressing ${name}")
    add_custom_target(qv_compress_${name} ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${destination})
  else()
    install(FILES ${source} DESTINATION ${destination} RENAME ${name})
  endif()
endfunction()
qv_install_compressed(${PROJECT_SOURCE_DIR}/docs/quadrivox.1 ${CMAKE_INSTALL_MANDIR}/man1
                      quadrivox.1)

# The desktop entry and icon only make sense when the program can open a window. The platform
# library carries QV_HAVE_SDL=1 exactly when the window backend was built.
get_target_property(_qv_views_defs qv_views INTERFACE_COMPILE_DEFINITIONS)
if("QV_HAVE_SDL=1" IN_LIST _qv_views_defs)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/quadrivox.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/quadrivox.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/quadrivox-48.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
          RENAME quadrivox.png)
endif()

# Debian looks for the licence in share/doc/<package>/copyright (machine-readable, the font's
# notice included) and for a native package's history in share/doc/<package>/changelog.gz.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
qv_install_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_INSTALL_DOCDIR} changelog)

# ---- CPack: one .deb whose dependencies come from the linked libraries, and SDL2 ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quadrivox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "menu-driven calculator for school geometry, arithmetic and unit conversion")
# Debian wants the long description in lines of at most 80 columns (each gets a leading blank).
set(CPACK_PACKAGE_DESCRIPTION
    "Quadrivox brings a DOS-era calculator to today's machines with its look and\n\
its exact digits: a 640x480, 16-colour screen with an 80x30 text grid, a\n\
keyboard line editor and 80-bit arithmetic. It runs in a window, as a view in\n\
a terminal, or headless from a key script for automation.")
# Whoever distributes the package puts their own address here.
set(QV_PACKAGE_MAINTAINER "The Quadrivox developers <quadrivox@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${QV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2 is loaded at run time, so the linked libraries no longer bring it in; the window is part
# of the package, so it is named here (CPack adds the linked libraries' packages to it). 2.0.12
# is the version of the newest function the window resolves (views/window/sdl_library.h).
if("QV_HAVE_SDL=1" IN_LIST _qv_views_defs)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.12)")
endif()
# The package ships the program without its debugging symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

# A source tarball must not sweep up build trees or the repository.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/" "__pycache__")

include(CPack)
