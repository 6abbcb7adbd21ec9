#!/bin/bash
# Renders the picture sources picN.svg into the committed 16-colour picN.png.
#   data/pictures/render.sh BUILD_DIR [N ...]
# BUILD_DIR holds a built veldoransk-picture; without N all 24 are rendered.
# Each SVG is drawn on 440 x 302 and squashed to 440 x 220, because the item
# screen's pixels are 48/35 times taller than wide. Edges are drawn crisp, so
# the render has only the 16 screen colours; the converter maps any stray
# shade to the nearest and says so. The build needs only the PNGs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: render.sh BUILD_DIR [N ...]}
shift
tool=$build/tools/picture/veldoransk-picture
[ -x "$tool" ] || { echo "render.sh: no $tool; build the target veldoransk-picture first" >&2; exit 1; }
command -v rsvg-convert >/dev/null || { echo "render.sh: rsvg-convert missing (Debian package librsvg2-bin)" >&2; exit 1; }
numbers=("$@")
[ ${#numbers[@]} -gt 0 ] || numbers=($(seq 1 24))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in "${numbers[@]}"; do
  rsvg-convert --background-color=white -w 440 -h 220 "$here/pic$n.svg" -o "$work/raw.png"
  "$tool" to-img "$work/raw.png" "$work/pic.img"
  "$tool" to-png "$work/pic.img" "$here/pic$n.png"
  echo "pic$n.png"
done
