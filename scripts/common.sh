# The setup every script shares, sourced first thing:
#   source "$(dirname "$0")/common.sh"
# Sets $root (the checkout), names the Debian packages (scripts/packages.sh) and
# $jobs (TAVROLIN_JOBS, else one per core), and gives the functions below.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
jobs=${TAVROLIN_JOBS:-$(nproc)}
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

# Installs those of the named Debian packages that are not installed yet; does
# nothing (and needs no network) when every one is.
need() {
  local pkg status missing=()
  for pkg in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
  done
  ((${#missing[@]} == 0)) && return
  echo "installing: ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# Configures the build of a preset of CMakePresets.json; further arguments go
# to cmake, and so do the words of TAVROLIN_CMAKE_ARGS. Sets $build to the
# preset's build folder; prints cmake's output only when it fails.
configure() {
  local preset=$1 output
  shift
  local args=(${TAVROLIN_CMAKE_ARGS:-} "$@")
  output=$(cd "$root" && cmake --preset "$preset" "${args[@]}" 2>&1) || { echo "$output" >&2; return 1; }
  build=$(sed -n 's/^-- Build files have been written to: //p' <<<"$output")
  [[ -n "$build" ]] || { echo "$output" >&2; echo "cmake named no build folder for $preset" >&2; return 1; }
}

# The sanitizers' settings for every sanitized program, tests and fuzzers
# alike: the first report ends the program, leaks included.
sanitizer_options() {
  export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
}
