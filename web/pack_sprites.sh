#!/bin/sh
# Packs the PNGs of a folder into one file the page fetches in one request (web/slime_glue.js and
# web/sharp_sprites.js read it): a first line "slime-sprites 1", one line "NAME BYTES" per
# picture, an empty line, then the pictures' bytes in the order of their lines. Pictures named
# after the folder are left out (they travel elsewhere); with --only, only they are packed.
#   pack_sprites.sh [--only] OUT DIR [NAME...]
set -eu
only=0
if [ "${1:-}" = --only ]; then only=1; shift; fi
out=$1
dir=$2
shift 2
named=" $* "
list=
for f in "$dir"/*.png; do
  [ -f "$f" ] || continue
  case "$named" in
    *" $(basename "$f" .png) "*) [ "$only" = 1 ] || continue ;;
    *) [ "$only" = 0 ] || continue ;;
  esac
  list="$list $f"
done
[ -n "$list" ] || { echo "pack_sprites.sh: no PNG to pack in $dir" >&2; exit 1; }
# shellcheck disable=SC2086 # the names of a build folder have no spaces
set -- $list
{
  printf 'slime-sprites 1\n'
  for f in "$@"; do printf '%s %s\n' "$(basename "$f" .png)" "$(wc -c < "$f" | tr -d ' ')"; done
  printf '\n'
  cat "$@"
} > "$out.part"
mv "$out.part" "$out"
