#!/usr/bin/env bash
# The main job: the build has generated the demo characters and built them into the archive
# volumes beside the programs (build/bin/disk1.vd, disk2.vd); check them, then start corvina
# on the demo scene, or where there is no display, render the character to a picture.
set -euo pipefail
build=$1
bin="$build/bin"
for disk in disk1 disk2; do
  "$bin/corvina-vd" verify "$bin/$disk.vd"
done
if [[ -x "$bin/corvina" && -f "$bin/demo.cvn" ]] && [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$bin/corvina" "$bin/demo.cvn"
fi
[[ -x "$bin/corvina" ]] && echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): rendering the demo picture instead of opening the window."
if [[ -x "$bin/corvina-render" ]]; then
  out="$build/corvina-demo.bmp"
  "$bin/corvina-render" --width 640 --height 480 --antialias 1 --smooth 1 --field 3 \
    --background "$bin/BACKGROUND/bg_sky.jpg" --out "$out" 'STD\std.OBJ'
  echo "Rendered the standard figure to $out"
else
  echo "Built. corvina-render is not there yet; the demo volumes are in $bin."
fi
