# Debian packages the build and the tests need; sourced by the scripts.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
                qt6-base-dev qt6-base-dev-tools libgl-dev)
RUN_PACKAGES=(fonts-wqy-microhei)
