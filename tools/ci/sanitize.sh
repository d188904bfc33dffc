#!/usr/bin/env bash
# The sanitizer build: address and undefined-behaviour sanitizers, LeakSanitizer on, in build-asan.
# Runs the whole test suite there, then every plays/*.play headless from launch with its device
# profile (docs/play-scripts.md, "Profiles of play scripts"). Any sanitizer report, leak or failed
# script makes it exit non-zero.
#
#   tools/ci/sanitize.sh            # everything
#   SANITIZE_TESTS=0 tools/ci/sanitize.sh   # only the play scripts
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${ASAN_BUILD:-build-asan}
jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 4 ] && jobs=4
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_init_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

stage() { echo "== sanitize: $1"; }
elapsed() { echo "   $1 in $(( $(date +%s) - $2 ))s"; }

t=$(date +%s)
stage "build ($build)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLIME_SANITIZE=ON -DSLIME_DESKTOP=ON -DSLIME_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
elapsed built "$t"

if [ "${SANITIZE_TESTS:-1}" != 0 ]; then
  t=$(date +%s)
  stage "test suite"
  ctest --test-dir "$build" --output-on-failure -j "$jobs"
  elapsed "suite passed" "$t"
fi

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

t=$(date +%s)
stage "play scripts"
mkdir -p "$build/plays"
failed=()
for play in plays/*.play; do
  name=$(basename "${play%.play}")
  profile=$(profile_of "$play")
  args=(--headless --play "$play" --trace "$build/plays/$name.trace")
  if [ -n "$profile" ]; then
    [ -f "$profile" ] || { echo "   $play: its profile $profile does not exist"; failed+=("$play"); continue; }
    args+=(--profile "$profile")
  fi
  s=$(date +%s)
  if "$build/slime" "${args[@]}" 2>"$build/plays/$name.log"; then
    echo "   ok  $play${profile:+ ($profile)} in $(( $(date +%s) - s ))s"
  else
    echo "   FAILED $play${profile:+ ($profile)}; the last lines of $build/plays/$name.log:"
    tail -n 30 "$build/plays/$name.log" | sed 's/^/      /'
    failed+=("$play")
  fi
done
elapsed "play scripts done" "$t"
if [ ${#failed[@]} -gt 0 ]; then
  echo "sanitize: failed: ${failed[*]}"
  exit 1
fi
echo "sanitize: the suite and every play script ran clean under address, undefined and leak sanitizers"
