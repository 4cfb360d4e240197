#!/usr/bin/env bash
# Makes the window's three default pictures from drawing commands, so they can be remade
# and changed. Each shows clearly which way is up, so a turn is easy to read.
#   background.jpg  494 x 500  baseline JPEG, 8 bits, 3 components     (Image1)
#   balloon.jpg     655 x 649  baseline JFIF JPEG, 8 bits, 3 components (Swivex2)
#   rocket.bmp      246 x 294  24-bit uncompressed bottom-up BMP         (Swivex1)
# The rocket lies on one plain colour, which is also its bottom-left pixel: that colour is
# the picture's transparent colour, so the layers beneath show around the rocket.
set -euo pipefail
cd "$(dirname "$0")"

need=()
command -v convert >/dev/null || need+=(imagemagick)
command -v cjpeg >/dev/null || need+=(libjpeg-turbo-progs)
fc-list | grep -q DejaVuSans-Bold || need+=(fonts-dejavu-core)
if [ ${#need[@]} -gt 0 ]; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
font=$(fc-match -f '%{file}' 'DejaVu Sans:bold')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Background: a hill landscape at dusk, sun in the upper left, a tree on the right.
convert -size 494x500 gradient:'#1d3d7a-#f6b26b' \
  -fill '#ffe98a' -draw 'circle 110,120 150,120' \
  -fill '#fff6c8' -draw 'circle 110,120 128,120' \
  -fill '#3f6d3a' -draw 'ellipse 120,470 330,150 180,360' \
  -fill '#2f5a2e' -draw 'ellipse 420,500 300,170 180,360' \
  -fill '#264d27' -draw 'rectangle 0,440 494,500' \
  -fill '#5b3a1e' -draw 'rectangle 382,300 396,380' \
  -fill '#1f4a22' -draw 'circle 389,280 389,236' \
  -fill '#ffffffc0' -draw 'ellipse 300,70 60,18 0,360' -draw 'ellipse 340,60 40,16 0,360' \
  -font "$font" -pointsize 30 -fill '#ffffffd0' -gravity north -annotate +0+18 'Background' \
  -type TrueColor ppm:"$work/background.ppm"
cjpeg -quality 90 -baseline -outfile background.jpg "$work/background.ppm"

# Second picture: a hot-air balloon over a field, "UP" written at the top.
convert -size 655x649 gradient:'#8fd3ff-#e8f7ff' \
  -fill '#6cbf4a' -draw 'rectangle 0,560 655,649' \
  -fill '#4c9a34' -draw 'polygon 0,560 180,520 360,560' \
  -fill '#ffd34d' -draw 'circle 560,90 560,40' \
  -fill '#d8342c' -draw 'circle 300,230 300,70' \
  -fill '#f0a030' -draw 'ellipse 300,230 95,160 0,360' \
  -fill '#2c6bd8' -draw 'ellipse 300,230 40,160 0,360' \
  -fill '#d8342c' -draw 'polygon 160,300 440,300 340,410 260,410' \
  -stroke '#4a3520' -strokewidth 3 -draw 'line 262,410 278,470' -draw 'line 338,410 322,470' \
  -stroke none -fill '#8a5a2b' -draw 'rectangle 270,465 330,510' \
  -fill '#ffffff' -draw 'ellipse 110,150 70,26 0,360' -draw 'ellipse 160,135 50,24 0,360' \
  -font "$font" -pointsize 56 -fill '#1b2a4a' -gravity north -annotate +0+8 'UP' \
  -gravity southeast -pointsize 26 -fill '#ffffff' -annotate +16+20 'Swivex2' \
  -type TrueColor ppm:"$work/balloon.ppm"
cjpeg -quality 90 -baseline -outfile balloon.jpg "$work/balloon.ppm"

# First picture: a rocket pointing up on a plain background, drawn without smoothing so
# that no edge pixel blends with the background colour.
convert -size 246x294 xc:'#fdf1c0' +antialias \
  -fill '#e6e9ef' -stroke '#27303f' -strokewidth 3 \
  -draw 'polygon 123,14 150,60 156,200 90,200 96,60' \
  -fill '#d23b3b' -draw 'polygon 123,14 150,60 96,60' \
  -fill '#d23b3b' -draw 'polygon 90,150 52,222 90,206' -draw 'polygon 156,150 194,222 156,206' \
  -fill '#3b7dd8' -draw 'circle 123,105 123,87' \
  -fill '#9fd0ff' -stroke none -draw 'circle 117,99 117,93' \
  -fill '#ffb020' -draw 'polygon 98,204 148,204 136,246 123,280 110,246' \
  -fill '#ffe066' -draw 'polygon 108,204 138,204 130,234 123,256 116,234' \
  -fill '#27303f' -font "$font" -pointsize 18 -draw "text 104,186 'S1'" \
  -type TrueColor -define bmp:format=bmp3 BMP3:rocket.bmp

identify background.jpg balloon.jpg rocket.bmp
