# The Debian packages of what cmake/Install.cmake installs, one per component
# (`cmake --build build --target package` writes build/tavrolin-cli_VERSION_ARCH.deb
# and, with the window, build/tavrolin_VERSION_ARCH.deb): tavrolin-cli needs
# no Qt and no fonts, so servers and cluster nodes take it alone.

# The Debian revision comes from the newest entry of the changelog, whose
# upstream version must be the project's. An edited changelog configures anew,
# so that the packages' version never lags behind the changelog they carry.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog tavrolin_changelog_head LIMIT_COUNT 1)
if(NOT tavrolin_changelog_head MATCHES "^tavrolin \\(([^-)]+)-([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog does not start with 'tavrolin (VERSION-REVISION) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog is at ${CMAKE_MATCH_1}, the project at ${PROJECT_VERSION}")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

# What the programs need beyond the libraries dpkg-shlibdeps finds, and what the
# window recommends, are named once, in scripts/packages.sh, from which the scripts
# install them too.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/packages.sh)
file(READ ${PROJECT_SOURCE_DIR}/scripts/packages.sh tavrolin_packages_sh)
function(tavrolin_package_list name out)
  if(NOT tavrolin_packages_sh MATCHES "\n${name}=\\(([^)#]*)\\)")
    message(FATAL_ERROR "scripts/packages.sh has no list ${name}=(...)")
  endif()
  string(STRIP "${CMAKE_MATCH_1}" words)
  string(REGEX REPLACE "[ \t\n]+" ", " words "${words}")
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrolin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavrolin")
set(CPACK_PACKAGE_CONTACT "Tavrolin maintainers <maintainers@users.noreply.c-seed-ca66feaa.example>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Debian ships stripped programs; the build tree keeps the symbols.
set(CPACK_STRIP_FILES ON)
# Folders and control files with the modes Debian expects, whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs link against come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Each description is its summary line, then the long description, whose
# lines stay within 80 columns once indented.
set(CPACK_COMPONENTS_ALL cli)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME tavrolin-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION "convert Unix time stamps to Beijing time (UTC+8) and back
tavrolin-cli converts Unix time stamps to Beijing time and Beijing times to
Unix time, one at a time or as a line filter over logs whose lines start
with a stamp. Files of any size stream through in constant memory.
.
It needs no graphical libraries; the window is in the package tavrolin.")
# Zones by name read the system's time zone database, which no library brings.
tavrolin_package_list(CLI_DEPENDS CPACK_DEBIAN_CLI_PACKAGE_DEPENDS)
# Completion is useful only where bash-completion is, and the program runs without it.
set(CPACK_DEBIAN_CLI_PACKAGE_SUGGESTS "bash-completion")

if(TARGET tavrolin)
  list(APPEND CPACK_COMPONENTS_ALL window)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME tavrolin)
  set(CPACK_DEBIAN_WINDOW_DESCRIPTION "window for Unix time stamps and Beijing time (UTC+8)
tavrolin shows the current time as Beijing time and as Unix time, converts
single values either way, and loads, converts and saves lists of log lines.
It is written with Qt 6; the converter for the command line, tavrolin-cli,
comes with it.")
  # tavrolin-cli of the same build, then Qt's platform plugins, the SVG plugin
  # for the icon and a font with Chinese glyphs for the captions, which the
  # window loads at run time; Qt's own dialogs in the user's language are
  # recommended.
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_COMPONENT_WINDOW_DEPENDS cli)
  tavrolin_package_list(WINDOW_DEPENDS CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS)
  tavrolin_package_list(WINDOW_RECOMMENDS CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS)
endif()

# A source archive of the checkout, without the build trees and git's data.
# The patterns meet absolute paths, so the build trees are matched below this
# checkout only: a checkout under /builds/ must not lose everything.
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" tavrolin_source_pattern "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git(/|$)" "^${tavrolin_source_pattern}/build[^/]*/" "/\\.cache/")

# The values above reach CPack as written, with no second round of escaping.
set(CPACK_VERBATIM_VARIABLES YES)
include(CPack)
