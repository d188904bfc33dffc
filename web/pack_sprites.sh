#!/bin/sh
# Packs the PNGs of a folder into one file the page fetches in one request (web/slime_glue.js reads
# it): a first line "slime-sprites 1", one line "NAME BYTES" per picture, an empty line, then the
# pictures' bytes in the order of their lines.
#   pack_sprites.sh OUT DIR
set -eu
out=$1
dir=$2
set -- "$dir"/*.png
[ -f "$1" ] || { echo "pack_sprites.sh: no PNG in $dir" >&2; exit 1; }
{
  printf 'slime-sprites 1\n'
  for f in "$@"; do printf '%s %s\n' "$(basename "$f" .png)" "$(wc -c < "$f" | tr -d ' ')"; done
  printf '\n'
  cat "$@"
} > "$out.part"
mv "$out.part" "$out"
