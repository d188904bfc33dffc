#!/usr/bin/env bash
# Bounded libFuzzer runs of every target in fuzz/: builds them with clang in build-fuzz, seeds each
# from fuzz/corpus/<target>/ (pictures are kept there as base64 text), and runs each for
# FUZZ_SECONDS (default 20). Exits non-zero if any target found a crash, a leak or a hang; the
# input that did it is kept in build-fuzz/fuzz-artifacts/ and printed.
#
#   tools/ci/fuzz.sh                          # CI: every target, 20 s each
#   CI_LONG=1 tools/ci/fuzz.sh                # nightly: every target, 20 minutes each
#   FUZZ_SECONDS=3600 tools/ci/fuzz.sh feed   # a longer run of one target (see docs/reliability.md)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
. tools/ci/clang_tree.sh
build=$clang_tree
long=20
[ "${CI_LONG:-0}" = 1 ] && long=1200
seconds=${FUZZ_SECONDS:-$long}
jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 4 ] && jobs=4
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene_loader play_script settings profile feed image)

configure_clang_tree
cmake --build "$build" --target fuzz -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# One target: its corpus seeded, then the run; what it says goes to $build/fuzz-$t.summary.
fuzz_target() {
  local t=$1 seeds=$root/fuzz/corpus/$1 work=$build/fuzz-corpus/$1 artifacts=$build/fuzz-artifacts summary=$build/fuzz-$1.summary
  rm -f "$summary"
  mkdir -p "$work" "$artifacts"
  for f in "$seeds"/*; do
    case "$f" in
      *.b64) base64 -d "$f" >"$work/seed-$(basename "${f%.b64}")" ;;
      *) cp "$f" "$work/seed-$(basename "$f")" ;;
    esac
  done
  local dict=()
  case "$t" in scene_loader|profile|feed) dict=(-dict="$root/fuzz/json.dict") ;; esac
  local start=$(date +%s)
  {
    echo "== fuzz $t: ${seconds}s"
    if "$build/fuzz/fuzz_$t" "$work" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
         -artifact_prefix="$artifacts/$t-" -print_final_stats=1 >"$build/fuzz-$t.log" 2>&1; then
      echo "   ok in $(( $(date +%s) - start ))s: $(grep -E '^stat::number_of_executed_units' "$build/fuzz-$t.log" | awk '{print $2}') runs," \
           "$(ls "$work" | wc -l) inputs in the corpus"
    else
      echo "   FAILED (log: $build/fuzz-$t.log)"
      grep -E 'ERROR:|SUMMARY:|runtime error:|Test unit written to|deadly signal|timeout' "$build/fuzz-$t.log" | head -20 || true
      for a in $(grep -oE 'Test unit written to .*' "$build/fuzz-$t.log" | sed 's/Test unit written to //' | sort -u); do
        echo "   input ($a):"
        od -An -c "$a" | head -8
      done
      return 1
    fi
  } >"$summary"
}
export -f fuzz_target
export root build seconds

# Each target is one process on one core: as many run at once as there are cores (at most 4),
# each for its full time.
start=$(date +%s)
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_target "$1"' _ {} || true
failed=()
for t in "${targets[@]}"; do
  if [ -f "$build/fuzz-$t.summary" ]; then cat "$build/fuzz-$t.summary"; else echo "== fuzz $t: FAILED, it did not run"; fi
  grep -qs '^   ok in ' "$build/fuzz-$t.summary" || failed+=("$t")
done
echo "fuzz: ${#targets[@]} targets, $jobs at a time, in $(( $(date +%s) - start ))s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failures in: ${failed[*]}"
  exit 1
fi
echo "fuzz: every target ran ${seconds}s clean"
