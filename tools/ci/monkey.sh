#!/usr/bin/env bash
# Monkey play (slime --headless --monkey SEED): a bounded number of seeds, each MONKEY_SECONDS of
# game time, on the clang sanitizer build so that memory errors and leaks count too. The seeds take
# turns with the device profiles in plays/profiles/ (and the default device). A failing seed's
# play script and the settings file it started from are saved in $build/monkey/.
#
#   tools/ci/monkey.sh                                    # CI: seeds 1-24, 300 s each
#   CI_LONG=1 tools/ci/monkey.sh                          # nightly: seeds 1-180, 600 s each (30 game-hours)
#   MONKEY_FIRST=1000 MONKEY_SEEDS=400 tools/ci/monkey.sh # the soak (docs/reliability.md)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
. tools/ci/clang_tree.sh
build=${MONKEY_BUILD:-$clang_tree}
first=${MONKEY_FIRST:-1}
count=24; seconds=300
[ "${CI_LONG:-0}" = 1 ] && { count=180; seconds=600; }
count=${MONKEY_SEEDS:-$count}
seconds=${MONKEY_SECONDS:-$seconds}
jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 4 ] && jobs=4
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/ci/lsan.supp:print_suppressions=0}

if [ ! -x "$build/slime" ]; then
  [ "$build" = "$clang_tree" ] || { echo "monkey: $build/slime is not built"; exit 1; }
  configure_clang_tree
  cmake --build "$build" -j "$jobs" --target slime
fi
out=$build/monkey
rm -rf "$out"
mkdir -p "$out"
profiles=(-)  # "-": the default device
for p in plays/profiles/*.json; do [ -f "$p" ] && profiles+=("$p"); done

run_seed() {
  local seed=$1 profile=${2#-} log=$out/seed-$1.log
  local args=(--headless --monkey "$seed" --seconds "$seconds")
  [ -n "$profile" ] && args+=(--profile "$profile")
  if "$build/slime" "${args[@]}" >/dev/null 2>"$log"; then
    echo "$(grep '^monkey: seed .*: ' "$log" | head -n 1)${profile:+ [$profile]}"
  else
    echo "FAILED seed $seed${profile:+ with $profile}:"
    grep -E '^monkey:|ERROR|SUMMARY|runtime error' "$log" | head -n 12 | sed 's/^/   /'
    sed -n '/^--- monkey.prefs$/,/^--- monkey.play$/p' "$log" | sed '1d;$d' >"$out/seed-$seed.prefs"
    sed -n '/^--- monkey.play$/,/^--- end$/p' "$log" | sed '1d;$d' >"$out/seed-$seed.play"
    [ -s "$out/seed-$seed.play" ] || sed -n '/the play script of this launch so far:/,$p' "$log" | sed '1d' >"$out/seed-$seed.play"
    echo "   script: $out/seed-$seed.play, settings: $out/seed-$seed.prefs, log: $log"
    return 1
  fi
}
export -f run_seed
export build out seconds

start=$(date +%s)
status=0
for ((i = 0; i < count; ++i)); do
  seed=$((first + i))
  echo "$seed ${profiles[$((i % ${#profiles[@]}))]}"
done | xargs -P "$jobs" -L 1 bash -c 'run_seed "$0" "$1"' >"$out/summary.txt" || status=1
cat "$out/summary.txt"
total=$(awk '/^monkey: seed/ { s += $4 } END { printf "%.0f", s }' "$out/summary.txt")
echo "monkey: $count seeds from $first, ${total}s of game time in $(( $(date +%s) - start ))s"
[ "$status" -eq 0 ] || { echo "monkey: failures above"; exit 1; }
