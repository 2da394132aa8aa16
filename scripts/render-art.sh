#!/usr/bin/env bash
# Renders the interface pictures from their SVG sources under assets/src/ into the matching
# folders under assets/, each twice: name.png at the SVG's own size and name@2x.png at twice it.
# Usage: scripts/render-art.sh            render every source
#        scripts/render-art.sh FILE.svg   render only the given sources (paths under assets/src/)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
src=$root/assets/src

if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "render-art: rsvg-convert not found; run scripts/install-deps.sh (package librsvg2-bin)" >&2
  exit 1
fi

files=()
if [ $# -eq 0 ]; then
  while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$src" -name '*.svg' -print0 | sort -z)
else
  for f in "$@"; do files+=("$(realpath -- "$f")"); done
fi

for svg in "${files[@]}"; do
  case $svg in
    "$src"/*.svg) ;;
    *) echo "render-art: not an SVG under assets/src/: $svg" >&2; exit 1 ;;
  esac
  rel=${svg#"$src"/}
  out=$root/assets/${rel%.svg}
  mkdir -p -- "$(dirname -- "$out")"
  rsvg-convert --zoom=1 --output="$out.png" -- "$svg"
  rsvg-convert --zoom=2 --output="$out@2x.png" -- "$svg"
  echo "rendered assets/${rel%.svg}.png and @2x"
done
