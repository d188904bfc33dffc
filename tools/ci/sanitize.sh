#!/usr/bin/env bash
# The sanitizer builds, LeakSanitizer on everywhere:
#   build-fuzz   Debian's clang with the desktop backend (the tree tools/ci/fuzz.sh and
#                tools/ci/monkey.sh use): address and undefined-behaviour sanitizers, with the
#                checks GCC lacks (a float converted to an integer it cannot hold)
#   build-asan   GCC with the desktop backend, the same sanitizers: nightly (CI_LONG=1) only, as
#                a second compiler's view; one tree is what a two-core machine has time for
# In each it runs the whole test suite, then every plays/*.play headless from launch with its device
# profile (docs/play-scripts.md, "Profiles of play scripts"); then, where xvfb-run is installed, a
# few seconds of the desktop window under X11. Any sanitizer report, leak or failed script makes it
# exit non-zero. The only leaks let through are the system libraries' named in tools/ci/lsan.supp.
#
#   tools/ci/sanitize.sh                    # the clang tree (and with CI_LONG=1 the GCC tree too)
#   SANITIZE_TESTS=0 tools/ci/sanitize.sh   # only the play scripts (and the window)
#   SANITIZE_GCC=1 tools/ci/sanitize.sh     # the GCC tree as well
#   SANITIZE_CLANG=0 SANITIZE_GCC=1 tools/ci/sanitize.sh   # only the GCC tree
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
. tools/ci/clang_tree.sh
build=${ASAN_BUILD:-build-asan}
jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 4 ] && jobs=4
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_init_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/ci/lsan.supp:print_suppressions=0}

stage() { echo "== sanitize: $1"; }
elapsed() { echo "   $1 in $(( $(date +%s) - $2 ))s"; }

# A script's profile: "# profile: FILE" on its first line (relative to the script's folder), else
# plays/profiles/<name>.json when there is one, else the default device.
profile_of() {
  local play=$1 first
  first=$(head -n 1 "$play")
  if [[ $first =~ ^#[[:space:]]*profile:[[:space:]]*([^[:space:]]+) ]]; then
    echo "$(dirname "$play")/${BASH_REMATCH[1]}"
  elif [ -f "plays/profiles/$(basename "${play%.play}").json" ]; then
    echo "plays/profiles/$(basename "${play%.play}").json"
  fi
}

failed=()

# The suite and the play scripts in one built tree.
check_tree() {
  local tree=$1 t
  if [ "${SANITIZE_TESTS:-1}" != 0 ]; then
    t=$(date +%s)
    stage "test suite ($tree)"
    # Less the format check, which reads the sources (the same in every tree; ./test runs it).
    if ctest --test-dir "$tree" --output-on-failure -j "$jobs" -E '^format$'; then elapsed "suite passed" "$t"; else failed+=("the suite in $tree"); fi
  fi
  t=$(date +%s)
  stage "play scripts ($tree)"
  mkdir -p "$tree/plays"
  for play in plays/*.play; do
    local name profile args s
    name=$(basename "${play%.play}")
    profile=$(profile_of "$play")
    args=(--headless --play "$play" --trace "$tree/plays/$name.trace")
    if [ -n "$profile" ]; then
      [ -f "$profile" ] || { echo "   $play: its profile $profile does not exist"; failed+=("$play"); continue; }
      args+=(--profile "$profile")
    fi
    s=$(date +%s)
    if "$tree/slime" "${args[@]}" 2>"$tree/plays/$name.log"; then
      echo "   ok  $play${profile:+ ($profile)} in $(( $(date +%s) - s ))s"
    else
      echo "   FAILED $play${profile:+ ($profile)}; the last lines of $tree/plays/$name.log:"
      tail -n 30 "$tree/plays/$name.log" | sed 's/^/      /'
      failed+=("$play in $tree")
    fi
  done
  elapsed "play scripts done" "$t"
}

# The window under X11 for a few seconds. SDL unloads Mesa's driver when it quits, and what the
# driver still held then reads as leaked from an unknown module, which no suppression can name;
# kept loaded, its memory is seen as still referenced. GCC's runtime is a shared library that must
# come first; clang links its runtime into the binary.
check_window() {
  local tree=$1 preload=${2:-} t prefs driver
  command -v xvfb-run >/dev/null 2>&1 || return 0
  t=$(date +%s)
  stage "desktop window under X11 ($tree)"
  driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1 || true)
  [ -n "$driver" ] && preload="${preload:+$preload }$driver"
  prefs=$(mktemp -d)
  if xvfb-run -a env LD_PRELOAD="$preload" LIBGL_ALWAYS_SOFTWARE=1 "$tree/slime" --seconds 5 --prefs "$prefs/settings.txt" \
       >"$tree/x11.log" 2>&1; then
    elapsed "window closed clean" "$t"
  else
    echo "   FAILED: the window under X11; the last lines of $tree/x11.log:"
    grep -E 'ERROR|SUMMARY|leak of|#[0-9] |runtime error' "$tree/x11.log" | head -n 30 | sed 's/^/      /'
    failed+=("the window under X11 ($tree)")
  fi
  rm -rf "$prefs"
}

if [ "${SANITIZE_CLANG:-1}" != 0 ]; then
  t=$(date +%s)
  stage "build ($clang_tree, clang)"
  build_clang_tree "$jobs"
  elapsed built "$t"
  check_tree "$clang_tree"
  check_window "$clang_tree"
fi

if [ "${SANITIZE_GCC:-${CI_LONG:-0}}" = 1 ]; then
  t=$(date +%s)
  stage "build ($build, GCC)"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLIME_SANITIZE=ON -DSLIME_DESKTOP=ON -DSLIME_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$jobs"
  elapsed built "$t"
  check_tree "$build"
  check_window "$build" "$(gcc -print-file-name=libasan.so)"
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "sanitize: failed: ${failed[*]}"
  exit 1
fi
echo "sanitize: the suite and every play script ran clean under address, undefined and leak sanitizers"
