# The Debian package of what cmake/Install.cmake installs
# (`cmake --build build --target package` writes build/tavrolin_VERSION_ARCH.deb).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrolin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavrolin")
set(CPACK_PACKAGE_CONTACT "Tavrolin maintainers <maintainers@users.noreply.c-seed-ca66feaa.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Unix time stamps to Beijing time (UTC+8) and back")
# CPack puts the summary first and indents this below it as the long
# description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "tavrolin-cli converts Unix time stamps to Beijing time and Beijing times to
Unix time, one at a time or as a line filter over logs whose lines start with
a stamp.")
if(TARGET tavrolin)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "

tavrolin does the same in a window (Qt 6): it shows the current time in both
forms, converts single values, and loads, converts and saves lists of log lines.")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian ships stripped programs; the build tree keeps the symbols.
set(CPACK_STRIP_FILES ON)
# The libraries the programs link against (Qt 6, libstdc++) come from
# dpkg-shlibdeps; what the window loads at run time is named here: Qt's platform
# plugins, the SVG plugin for the icon and a font with Chinese glyphs for the
# captions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET tavrolin)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, fonts-wqy-microhei")
endif()
# Completion is useful only where bash-completion is, and the programs run without it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")

# A source archive of the checkout, without the build trees and git's data.
# The patterns meet absolute paths, so the build trees are matched below this
# checkout only: a checkout under /builds/ must not lose everything.
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" tavrolin_source_pattern "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git(/|$)" "^${tavrolin_source_pattern}/build[^/]*/" "/\\.cache/")

# The values above reach CPack as written, with no second round of escaping.
set(CPACK_VERBATIM_VARIABLES YES)
include(CPack)
