#!/usr/bin/env bash
# Installs a build (build/ or the folder given as $1) into a temporary prefix, checks that
# everything is in place, then builds and runs a small program outside the project that
# finds the installed package and shows a SwivexWidget on the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in include/swivex/widget/swivex_widget.h lib/cmake/Swivex/SwivexConfig.cmake bin/swivex-demo \
         share/applications/swivex-demo.desktop share/icons/hicolor/64x64/apps/swivex-demo.png \
         lib/qt6/plugins/designer/libswivex_designer_plugin.so; do
  [ -e "$prefix/$f" ] || { echo "error: the install lacks $f" >&2; exit 1; }
done

cmake -S tests/install/consumer -B "$tmp/consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$tmp/consumer" >/dev/null
QT_QPA_PLATFORM=offscreen "$tmp/consumer/swivex_consumer"
