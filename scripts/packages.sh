# Debian packages the build and the tests need; sourced by the scripts.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
                qt6-base-dev qt6-base-dev-tools libgl-dev
                libhowardhinnant-date-dev  # zones by name: Hinnant's date/tz over the system's tz database
                qt6-tools-dev qt6-l10n-tools  # Qt Linguist: the .ts files compiled to .qm, lupdate for the test
                parallel   # a test cuts a log into parts with GNU parallel
                python3    # a second implementation of the stamp rules checks the first
                locales)   # locale tests compile the locales they need into a scratch folder
# What tavrolin-cli reads at run time beyond its libraries: the system's time
# zone database, for zones by name (cmake/Package.cmake adds it to the Depends
# that dpkg-shlibdeps finds).
CLI_DEPENDS=(tzdata)
# What the window loads at run time beyond the libraries it links against: Qt's
# platform plugins, the SVG plugin for the icon, a font with Chinese glyphs for
# the captions; and, recommended, Qt's own buttons and dialogs in the user's
# language. The tavrolin package Depends on and Recommends exactly these:
# cmake/Package.cmake reads both lists from here (plain names, no comment
# inside the brackets), and scripts/test-package checks the built package and
# the README against them.
WINDOW_DEPENDS=(qt6-qpa-plugins libqt6svg6 fonts-wqy-microhei)
WINDOW_RECOMMENDS=(qt6-translations-l10n)
RUN_PACKAGES=("${CLI_DEPENDS[@]}" "${WINDOW_DEPENDS[@]}" "${WINDOW_RECOMMENDS[@]}")
# The fuzzers (scripts/fuzz) and clang-tidy (scripts/tidy): clang 14 and its libFuzzer runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
TIDY_PACKAGES=(clang-tidy)
# The Debian packages and their test (scripts/test-package): dpkg-shlibdeps finds
# the libraries the programs need, CPack asks `file` which files are programs;
# the test runs lintian on each package, reads the installed manual pages with
# man, loads the completion through bash-completion, checks the menu entry with
# desktop-file-validate and asks fontconfig (fc-list) which fonts have Chinese
# glyphs.
PACKAGE_PACKAGES=(dpkg-dev file lintian man-db bash-completion desktop-file-utils fontconfig)
