#!/usr/bin/env bash
# Installs a build (build/ or the folder given as $1) into a temporary prefix, checks that
# everything is in place and no private header is, then builds and runs a small program
# outside the project that finds the installed package, compiles each installed header on
# its own and shows a SwivexWidget on the offscreen platform; when the QML module is built,
# a second one imports it from the prefix and shows a SwivexItem.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
expected=(include/swivex/widget/swivex_widget.h lib/cmake/Swivex/SwivexConfig.cmake bin/swivex-demo
          share/applications/swivex-demo.desktop share/icons/hicolor/64x64/apps/swivex-demo.png
          bin/swivex-viewer share/applications/org.swivex.Viewer.desktop
          share/metainfo/org.swivex.Viewer.metainfo.xml share/icons/hicolor/scalable/apps/org.swivex.Viewer.svg)
if grep -q '^SWIVEX_RSVG_CONVERT:FILEPATH=/' "$build/CMakeCache.txt"; then
  expected+=(share/icons/hicolor/48x48/apps/org.swivex.Viewer.png share/icons/hicolor/256x256/apps/org.swivex.Viewer.png)
fi
if grep -q '^SWIVEX_DESIGNER_PLUGIN:BOOL=ON$' "$build/CMakeCache.txt"; then
  expected+=(lib/qt6/plugins/designer/libswivex_designer_plugin.so)
fi
qml=no
if grep -q '^SWIVEX_QML:BOOL=ON$' "$build/CMakeCache.txt"; then
  qml=yes
  expected+=(lib/qt6/qml/Swivex/qmldir lib/qt6/qml/Swivex/libswivex_qml.so
             lib/qt6/qml/Swivex/swivex_qml.qmltypes)
fi
for f in "${expected[@]}"; do
  [ -e "$prefix/$f" ] || { echo "error: the install lacks $f" >&2; exit 1; }
done
# The installed viewer runs from the prefix; its help and its command line need no display.
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/swivex-viewer" --help >/dev/null
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/swivex-viewer" --turn 30 --crop tests/demo/fixtures/arrow.bmp "$tmp/turned.png"
private=$(find "$prefix/include" -name '*_p.h')
[ -z "$private" ] || { echo "error: the install has private headers: $private" >&2; exit 1; }

cmake -S tests/install/consumer -B "$tmp/consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$tmp/consumer" >/dev/null
QT_QPA_PLATFORM=offscreen "$tmp/consumer/swivex_consumer"

if [ "$qml" = yes ]; then
  cmake -S tests/install/qml_consumer -B "$tmp/qml_consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$tmp/qml_consumer" >/dev/null
  QML_IMPORT_PATH="$prefix/lib/qt6/qml" QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
    "$tmp/qml_consumer/swivex_qml_consumer" tests/demo/fixtures/arrow.bmp
fi
