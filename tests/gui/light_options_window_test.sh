#!/usr/bin/env bash
# The light and options tabs in a real X server (Xvfb), with runtime and config folders of
# their own: the light tab shows the demo scene's light colours; point light 2 is given
# pure red through the colour dialog, its marker shown in the parts tree glows red in the
# 3D view and the scene is marked modified; the options tab shows its lens, pictures and
# boxes; its ground shadow box darkens the floor round the feet in the view. Screenshots of both tabs are left in OUT_DIR to be looked at.
#   light_options_window_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" light_options_window_test "$@"
# How many pixels of the screenshot's region have exactly this colour.
count() {  # file geometry colour
    convert "$1" -crop "$2" -fill black +opaque "$3" -fill white -opaque "$3" -colorspace Gray \
        -format '%[fx:round(mean*w*h)]' info:
}

cp "$bin/demo.cvn" "$work/demo.cvn"
"$bin/corvina" "$work/demo.cvn" > "$work/corvina.log" 2>&1 &
pid=$!
win=$(find_window 60 --name 'demo - Moldravol.1')
[[ -n $win ]] || fail "no window"
sleep 3  # the splash goes after 1.5 s
eval "$(xdotool getwindowgeometry --shell "$win")"
# The tab area is the right 206 pixels of the view, its tabs just below the toolbar.
tabs_y=$((Y + 77))
panel="200x$((HEIGHT - 120))+$((X + WIDTH - 206))+$((Y + 90))"
view="$((WIDTH - 420))x$((HEIGHT - 160))+$((X + 200))+$((Y + 70))"

xdotool mousemove $((X + WIDTH - 112)) "$tabs_y" click 1
sleep 1
import -window root "$out/corvina-light-tab.png"
# The demo's lights: point light 1 at 0x888888, ambient at 0x363636, each a swatch.
for grey in 'rgb(136,136,136)' 'rgb(54,54,54)'; do
    n=$(count "$out/corvina-light-tab.png" "$panel" "$grey")
    (( n > 1500 )) || fail "no swatch of $grey in the light tab ($n pixels)"
done

# Point light 2 (the fourth swatch from the top) made pure red through the colour dialog's
# HTML field.
# Swatches stand in a column 1.75 dialog units a pixel across, 2.125 down, from the page's
# top left; the fourth is at 88 units down.
xdotool mousemove $((X + WIDTH - 151)) $((Y + 298)) click 1
dialog=$(find_window 10 --except "$win" --class corvina)
import -window root "$out/corvina-light-dialog.png"
[[ -n $dialog ]] || fail "no colour dialog"
sleep 0.5
xdotool key alt+h ctrl+a
xdotool type '#ff0000'
xdotool key Return
sleep 0.5
for i in $(seq 30); do [[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] && break; sleep 0.1; done
[[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] || fail "the colour did not mark the scene modified"
import -window root "$out/corvina-light-red.png"
red=$(count "$out/corvina-light-red.png" "$panel" 'rgb(255,0,0)')
(( red > 1500 )) || fail "the point light 2 swatch is not red ($red pixels)"

# Show the marker of point light 2 (its box in the parts tree) and see it glow red.
xdotool mousemove $((X + 37)) $((Y + 114)) click 1
sleep 1.5
import -window root "$out/corvina-light-marker.png"
glow=$(convert "$out/corvina-light-marker.png" -crop "$view" -fx 'r > 0.6 && g < 0.25 && b < 0.25 ? 1 : 0' \
       -colorspace Gray -format '%[fx:round(mean*w*h)]' info:)
(( glow > 20 )) || fail "the marker of point light 2 does not glow red ($glow pixels)"

xdotool mousemove $((X + WIDTH - 72)) "$tabs_y" click 1
sleep 1
import -window root "$out/corvina-options-tab.png"
# The eye preview shows the demo's brown iris.
brown=$(convert "$out/corvina-options-tab.png" -crop "$panel" -fx 'r > 0.35 && r < 0.8 && g > 0.15 && g < 0.5 && b < 0.25 ? 1 : 0' \
        -colorspace Gray -format '%[fx:round(mean*w*h)]' info:)
(( brown > 200 )) || fail "no eye picture in the options tab ($brown pixels)"
# The ground shadow box, under the lens list: the floor round the feet darkens in the view.
dark() {  # file: pixels of the view darker than its grey ground and greyish themselves
    convert "$1" -crop "$view" -fx 'r < 0.36 && r > 0.05 && abs(r - g) < 0.03 && abs(g - b) < 0.03 ? 1 : 0' \
        -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}
before=$(dark "$out/corvina-options-tab.png")
xdotool mousemove $((X + WIDTH - 178)) $((Y + 170)) click 1
sleep 1.5
import -window root "$out/corvina-options-shadow.png"
after=$(dark "$out/corvina-options-shadow.png")
(( after > before + 300 )) || fail "the ground shadow did not show in the view ($before -> $after dark pixels)"
xdotool mousemove $((X + WIDTH - 100)) $((Y + 300))
for i in 1 2 3 4 5 6 7 8 9 10; do xdotool click 5; done
sleep 0.5
import -window root "$out/corvina-options-tab-lower.png"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "screenshots: $out/corvina-light-tab.png $out/corvina-light-dialog.png $out/corvina-light-red.png $out/corvina-light-marker.png $out/corvina-options-tab.png $out/corvina-options-shadow.png $out/corvina-options-tab-lower.png"
