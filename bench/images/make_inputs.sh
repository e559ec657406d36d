#!/usr/bin/env bash
# Makes the benchmark inputs in $1: a 3840x2160 screen-like frame (window chrome, flat colours,
# code and prose text, a photo-like area) in every format read, and a 2880x1800 frame to resize.
set -euo pipefail
out=$1
mkdir -p "$out"
[ -f "$out/frame.png" ] && [ -f "$out/frame.bmp" ] && exit 0
code=$(sed -n 1,120p /usr/include/zlib.h | cut -c1-110 | tr -d "%@\\\\")
man_text=$(printf 'Datei  Bearbeiten  Ansicht  Hilfe\nEinstellungen\nAufnahme\nBereich\nFenster\nVollbild\n%.0s' {1..12})
convert -seed 7 -size 1500x1000 plasma:fractal -blur 0x1.2 "$out/photo.png"
convert -size 3840x2160 xc:'#f3f3f3' \
  -fill '#2b2b2b' -draw 'rectangle 0,0 3839,56' \
  -fill '#e4e4e4' -draw 'rectangle 0,57 480,2159' \
  -fill '#1e1e1e' -draw 'rectangle 500,80 2200,2140' \
  -fill '#3c78d8' -draw 'rectangle 2250,1150 3800,1220' \
  -fill '#ffffff' -draw 'roundrectangle 2250,1250 3800,2100 12,12' \
  "$out/photo.png" -geometry +2250+110 -composite \
  -font DejaVu-Sans-Mono -pointsize 15 -fill '#d4d4d4' -annotate +520+100 "$code" \
  -font DejaVu-Sans -pointsize 16 -fill '#202020' -annotate +20+100 "$man_text" \
  -font DejaVu-Sans -pointsize 14 -fill '#333333' -annotate +2270+1280 "$code" \
  -font DejaVu-Sans -pointsize 18 -fill white -annotate +12+36 'Plavo  -  Aufnahme 2026-12-16 07:00:00' \
  -alpha on -depth 8 -define png:color-type=6 "$out/frame.png"
convert "$out/frame.png" -resize 2880x1800! -depth 8 -define png:color-type=6 "$out/frame_2880.png"
convert "$out/frame.png" -depth 8 rgba:"$out/frame.rgba"
convert "$out/frame_2880.png" -depth 8 rgba:"$out/frame_2880.rgba"
convert "$out/frame.png" -quality 90 "$out/frame.jpg"
convert "$out/frame.png" -compress lzw "$out/frame.tif"
convert "$out/frame.png" -define webp:lossless=true "$out/frame.webp"
convert "$out/frame.png" -colors 256 "$out/frame.gif"
convert "$out/frame.png" -alpha off bmp3:"$out/frame.bmp"
