#!/usr/bin/env bash
# corvina in a real X server (Xvfb) with runtime and config folders of its own: the window
# opens on the demo scene, a screenshot taken from outside shows the parts tree filled and
# the figure drawn; then a part is selected in the tree, the character dragged with the
# mouse and the scene saved with Ctrl+S, and the saved file holds the moved character.
#   real_window_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" real_window_test "$@"

# The scene ./run.sh opens, coloured as a user would colour it.
cp "$bin/demo.cvn" "$work/demo.cvn"
before=$("$bin/scene_probe" "$work/demo.cvn")

"$bin/corvina" "$work/demo.cvn" > "$work/corvina.log" 2>&1 &
pid=$!
win=$(find_window 60 --name 'demo - Moldravol.1')
[[ -n $win ]] || fail "no window"
sleep 3  # the splash goes after 1.5 s
eval "$(xdotool getwindowgeometry --shell "$win")"
import -window root "$out/corvina-window.png"

# The tree (left, 180 pixels wide below the toolbar): dark text on a light ground, one line
# per item; the demo character has 17 parts, the lights and the props make 23 items.
lines=$(convert "$out/corvina-window.png" -crop "150x$((HEIGHT - 140))+$((X + 30))+$((Y + 60))" -colorspace Gray \
        -threshold 50% -negate -scale "1x$((HEIGHT - 140))!" -depth 8 txt:- |
        awk -F'[(,)]' 'NR > 1 { on = ($3 + 0) > 8; if (on && !was) n++; was = on } END { print n + 0 }')
(( lines >= 20 )) || fail "the parts tree shows $lines lines of text"
# The 3D view (middle): the figure covers part of the grey background and is lit.
view="$((WIDTH - 420))x$((HEIGHT - 160))+$((X + 200))+$((Y + 70))"
covered=$(convert "$out/corvina-window.png" -crop "$view" -fill black -opaque 'rgb(96,96,96)' \
          -fill white +opaque black -colorspace Gray -format '%[fx:mean*100]' info:)
bright=$(convert "$out/corvina-window.png" -crop "$view" -colorspace Gray -format '%[fx:maxima*255]' info:)
awk -v c="$covered" 'BEGIN { exit !(c > 2) }' || fail "the figure covers $covered% of the 3D view"
awk -v b="$bright" 'BEGIN { exit !(b > 150) }' || fail "the figure is dark (brightest $bright)"

# Select the head in the tree with the keyboard, drag in the view, save.
xdotool mousemove $((X + 90)) $((Y + HEIGHT - 60)) click 1
xdotool key --window "$win" Home Down Down Down Down Down Down Down
sleep 1  # a crowded machine may take a while to move the selection
cx=$((X + WIDTH / 2)); cy=$((Y + HEIGHT / 2))
xdotool mousemove "$cx" "$cy" mousedown 1
for i in 1 2 3 4 5 6 7 8; do xdotool mousemove $((cx + 10 * i)) $((cy + 5 * i)); sleep 0.05; done
xdotool mouseup 1
for i in $(seq 50); do [[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] && break; sleep 0.1; done
[[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] || fail "the drag did not mark the scene modified: $(xdotool getwindowname "$win")"
xdotool key --window "$win" ctrl+s
for i in $(seq 50); do [[ $(xdotool getwindowname "$win") == 'demo - Moldravol.1' ]] && break; sleep 0.1; done
import -window root "$out/corvina-window-moved.png"
after=$("$bin/scene_probe" "$work/demo.cvn")
echo "character root before: $before, after: $after"
read -r bx by bz <<< "$before"
read -r ax ay az <<< "$after"
# Moved right and down on the screen: +x, -y in the world, the same distance from the camera.
awk -v bx="$bx" -v ax="$ax" -v by="$by" -v ay="$ay" -v bz="$bz" -v az="$az" \
    'BEGIN { exit !(ax > bx + 1 && ay < by - 0.5 && (az - bz) ^ 2 < 0.01) }' || fail "the saved scene does not hold the move"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "screenshots: $out/corvina-window.png $out/corvina-window-moved.png"
