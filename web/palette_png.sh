#!/bin/sh
# palette_png.sh PNGQUANT IN OUT: the picture IN as a palette PNG at OUT. A picture the palette
# would spoil (under the quality) or not make smaller keeps its full colours; any other failure
# of pngquant fails the build rather than ship a full-colour copy unnoticed.
pngquant=$1 in=$2 out=$3
"$pngquant" --quality=70-95 --speed 3 --strip --skip-if-larger --force --output "$out" "$in"
rc=$?
case $rc in
  0) ;;
  98|99) cp "$in" "$out" ;;  # 98: not smaller, 99: under the quality
  *) echo "palette_png.sh: pngquant failed (exit $rc) on $in" >&2; exit 1 ;;
esac
