# Debian packages the build and the tests need; sourced by the scripts.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
                qt6-base-dev qt6-base-dev-tools libgl-dev
                qt6-tools-dev qt6-l10n-tools  # Qt Linguist: the .ts files compiled to .qm, lupdate for the test
                parallel   # a test cuts a log into parts with GNU parallel
                python3    # a second implementation of the stamp rules checks the first
                locales)   # locale tests compile the locales they need into a scratch folder
# The window: Qt's platform plugins, the SVG plugin for the icon, a font with
# Chinese glyphs for the captions.
RUN_PACKAGES=(fonts-wqy-microhei qt6-qpa-plugins libqt6svg6
              qt6-translations-l10n)  # Qt's own buttons and dialogs in the user's language
# The fuzzers (scripts/fuzz) and clang-tidy (scripts/tidy): clang 14 and its libFuzzer runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
TIDY_PACKAGES=(clang-tidy)
# The Debian package and its test (scripts/test-package): dpkg-shlibdeps finds the
# libraries the programs need, CPack asks `file` which files are programs; the
# test reads the installed manual pages with man, loads the completion through
# bash-completion, checks the menu entry with desktop-file-validate and asks
# fontconfig (fc-list) which fonts have Chinese glyphs.
PACKAGE_PACKAGES=(dpkg-dev file man-db bash-completion desktop-file-utils fontconfig)
