#!/usr/bin/env bash
# Installs the Debian packages this project needs, only those that are missing.
# Idempotent; runs as root, or through sudo otherwise.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libgl-dev               # windows, widgets, event loop, text
  qt6-tools-dev libqt6opengl6-dev      # the widget's Designer plugin (Qt6::Designer needs OpenGL's)
  designer-qt6                         # Designer itself, to see the plugin in its widget box
  libjpeg62-turbo-dev                  # JPEG decoding (version-62 interface)
  zlib1g-dev                           # the PNG tests count what zlib inflates
  libpng-dev libgif-dev libwebp-dev libtiff-dev  # PNG, GIF, WebP and TIFF pictures
  libheif-dev libjxl-dev               # HEIC and AVIF (libheif), JPEG XL (libjxl)
  liblcms2-dev                         # embedded colour profiles turned into sRGB
  librsvg2-dev                         # SVG pictures (librsvg draws them onto cairo)
  qt6-declarative-dev                  # the Qt Quick item and its QML module
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-controls
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
                                       # what the QML example and tests import at run time
  libgtest-dev libgmock-dev googletest # tests
  libbenchmark-dev                     # benchmarks
  python3-pil                          # the export turn beside Pillow's (scripts/compare-fine-turn.sh)
  fonts-dejavu-core fonts-dejavu-extra # a sans-serif font with Cyrillic, and its condensed face
  clang libclang-rt-14-dev             # libFuzzer targets
  xvfb xauth x11-utils xdotool imagemagick  # the smoke test of the real window and screenshots
  dbus dbus-x11 at-spi2-core python3-gi gir1.2-atspi-2.0 python3-pyatspi
                                       # the smoke test that reads the window as a screen reader does
                                       # (a private D-Bus session, the AT-SPI registry, Python's Atspi)
  weston qt6-wayland                   # the smoke test under a headless Wayland compositor
  locales                              # a decimal-comma locale that the number tests compile
  shared-mime-info                     # the viewer's desktop entry names each picture kind's MIME type
  desktop-file-utils appstream         # the desktop entry's and the metainfo's validators (tests)
  librsvg2-bin                         # the viewer's PNG icons drawn from its SVG (rsvg-convert)
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "error: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
