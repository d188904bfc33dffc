#!/usr/bin/env bash
# Runs every game command the README and docs/*.md show that needs no window (headless, or SDL's
# offscreen driver), and the `xvfb-run` lines of their sh blocks (a later line may replay what one
# recorded), as written and in order, each within a time bound; fails when one does not end by
# itself with exit code 0. Commands with placeholders (FILE, seed-N.play, [--scene NAME]) are listed and
# skipped. They run in a scratch folder that links to the tree, so what they write stays there, and
# each must leave the tree as it was: what a command writes belongs under build/ (or a folder the
# reader names), so a command that leaves a new file beside the tree's own fails.
#
#   tools/ci/doc_commands.sh                 # with build/slime
#   DOC_BIN=build-asan/slime DOC_SECONDS=120 tools/ci/doc_commands.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
bin=${DOC_BIN:-build/slime}
bound=${DOC_SECONDS:-60}
[ -x "$bin" ] || { echo "doc commands: $bin is not built"; exit 1; }

# "build/slime ..." lines of ```sh blocks and `build/slime ...` spans, with any VAR=value before them.
extract() {
  local f=$1
  awk '/^```sh/ { inblock = 1; next } /^```/ { inblock = 0; next } inblock { print }' "$f" |
    sed 's/[[:space:]]#.*$//'
  grep -oE '`([A-Z_]+=[^ `]+ )*build/slime[^`]*`' "$f" | tr -d '`'  || true
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for entry in "$root"/*; do ln -s "$entry" "$scratch/$(basename "$entry")"; done
rm -f "$scratch/build" && ln -s "$root/$(dirname "$bin")" "$scratch/build"
[ "$(basename "$bin")" = slime ] || { echo "doc commands: DOC_BIN must name a slime binary"; exit 1; }

# What is in the tree besides build/: the scratch folder's own entries and the tree's untracked files.
tree_state() { ls -A "$scratch" | grep -vx '.out'; git -C "$root" ls-files --others --exclude-standard; }

ran=0; failed=(); skipped=0
while IFS=$'\t' read -r doc cmd; do
  cmd=$(echo "$cmd" | sed 's/[[:space:]]*$//')
  if [[ $cmd =~ ^xvfb-run[[:space:]]+-a[[:space:]]+build/slime ]]; then
    command -v xvfb-run >/dev/null 2>&1 || { echo "   skip ($doc, no xvfb-run): $cmd"; skipped=$((skipped + 1)); continue; }
  else
    [[ $cmd =~ ^([A-Z_]+=[^[:space:]]+[[:space:]]+)*build/slime ]] || continue
    if [[ $cmd != *--headless* && $cmd != *SDL_VIDEODRIVER=offscreen* ]]; then continue; fi
  fi
  if [[ $cmd =~ \[|(^|[[:space:]])[A-Z][A-Z_]*([[:space:]]|$)|-N\. ]]; then
    echo "   skip ($doc, placeholders): $cmd"; skipped=$((skipped + 1)); continue
  fi
  s=$(date +%s)
  before=$(tree_state)
  if (cd "$scratch" && timeout -k 5 "$bound" bash -c "$cmd" </dev/null >"$scratch/.out" 2>&1); then
    left=$(comm -13 <(echo "$before" | sort) <(tree_state | sort) | tr '\n' ' ')
    if [ -n "$left" ]; then
      echo "   FAILED ($doc, leaves files in the tree; write them under build/): $cmd"
      echo "      $left"
      failed+=("$cmd")
    else
      echo "   ok  ($doc, $(( $(date +%s) - s ))s): $cmd"
    fi
  else
    code=$?
    [ $code = 124 ] && why="still running after ${bound}s" || why="exit $code"
    echo "   FAILED ($doc, $why): $cmd"
    tail -n 5 "$scratch/.out" | sed 's/^/      /'
    failed+=("$cmd")
  fi
  ran=$((ran + 1))
done < <(for f in README.md docs/*.md; do extract "$f" | sed "s|^|$f\t|"; done)

echo "doc commands: $ran run, $skipped skipped"
if [ ${#failed[@]} -gt 0 ]; then echo "doc commands: ${#failed[@]} failed"; exit 1; fi
[ $ran -gt 0 ] || { echo "doc commands: found none (the extraction is broken)"; exit 1; }
