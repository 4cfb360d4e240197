#!/usr/bin/env bash
# The full-size turn for export beside QPainter and Pillow, in one run: round-trip PSNR on a
# synthetic photo and the time to straighten a 6000 x 4000 photo by 3 degrees.
# Run on a quiet machine: bash scripts/compare-fine-turn.sh
set -euo pipefail
cd "$(dirname "$0")/.."
/usr/bin/python3 -c "import PIL" 2>/dev/null || { echo "error: needs Pillow (Debian's python3-pil)" >&2; exit 1; }
bash scripts/build.sh build >/dev/null
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
QT_QPA_PLATFORM=offscreen build/bench/core/fine_turn_compare --write "$dir"
echo
/usr/bin/python3 scripts/lib/pillow_turn.py "$dir"
