#!/usr/bin/env bash
# Reaching in a real X server (Xvfb), driven from outside like a user: on the demo scene the
# right hand is chosen in the parts tree and dragged up in the 3D view with Ctrl held (a
# joint drag for that drag), and the scene saved with Ctrl+S. The saved file holds the right upper arm and forearm turned
# and the hand's frame turned with them (it keeps its turn in the world), every other part
# and the character root where they were. Then the left foot is pinned from the view's menu
# in joint mode and its pin mark shows.
#   reach_window_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" reach_window_test "$@"

cp "$bin/demo.cvn" "$work/demo.cvn"
"$bin/scene_probe" "$work/demo.cvn" poses > "$work/before.txt"
root_before=$("$bin/scene_probe" "$work/demo.cvn")
grep -q 'RHAND' "$work/before.txt" || fail "the demo scene has no right hand"

open_demo_scene

select_in_tree '右手'

# Ctrl held at the press: a joint drag, which on a hand reaches with it. The press is left of
# the figure, so the hand selected in the tree is what the drag takes (a press on the figure
# would pick the part there).
cx=$((X + WIDTH / 2)); cy=$((Y + HEIGHT / 2))
ax=$((cx - 200))
xdotool mousemove "$ax" "$cy"
xdotool keydown ctrl
xdotool mousedown 1
for i in $(seq 20); do xdotool mousemove $((ax - 2 * i)) $((cy - 12 * i)); sleep 0.05; done
xdotool mouseup 1
xdotool keyup ctrl
for i in $(seq 50); do [[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] && break; sleep 0.1; done
[[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] || fail "the reach did not mark the scene modified"
sleep 0.5
import -window root "$out/corvina-reach-posed.png"
xdotool key --window "$win" ctrl+s
for i in $(seq 50); do [[ $(xdotool getwindowname "$win") == 'demo - Moldravol.1' ]] && break; sleep 0.1; done
[[ $(xdotool getwindowname "$win") == 'demo - Moldravol.1' ]] || fail "Ctrl+S did not save"
"$bin/scene_probe" "$work/demo.cvn" poses > "$work/after.txt"
root_after=$("$bin/scene_probe" "$work/demo.cvn")

# The left foot pinned from the view's menu, which offers it in joint mode (the toolbar's
# "関節" button, the eighth).
select_in_tree '左足'
xdotool mousemove $((X + 237)) $((Y + 39)) click 1
sleep 0.5
xdotool mousemove "$cx" "$((cy + 100))" click 3
sleep 1
import -window root "$out/corvina-reach-pin-menu.png"
xdotool key --window "$win" Up
sleep 0.3
xdotool key --window "$win" Return
sleep 1
import -window root "$out/corvina-reach-pinned.png"
# The pin's red head shows in the view, where nothing was red before.
pin_pixels() {
    convert "$1" -fuzz 6% -fill black +opaque 'rgb(224,32,32)' -fill white -opaque 'rgb(224,32,32)' \
        -format '%[fx:round(mean*w*h)]' info:
}
(( $(pin_pixels "$out/corvina-reach-posed.png") == 0 )) || fail "red in the view before any pin"
(( $(pin_pixels "$out/corvina-reach-pinned.png") > 10 )) || fail "no pin mark after 固定"

# The right foot pinned too, then the whole character dragged down in joint mode: it crouches
# on its pinned feet.
select_in_tree '右足'
xdotool mousemove "$cx" "$((cy + 100))" click 3
sleep 1
xdotool key --window "$win" Up
sleep 0.3
xdotool key --window "$win" Return
sleep 0.5
select_in_tree 'キャラクタ'
xdotool mousemove "$ax" "$cy"
xdotool mousedown 1
for i in $(seq 12); do xdotool mousemove "$ax" $((cy + 5 * i)); sleep 0.05; done
xdotool mouseup 1
sleep 1
import -window root "$out/corvina-reach-crouch.png"
xdotool key --window "$win" ctrl+s
for i in $(seq 50); do [[ $(xdotool getwindowname "$win") == 'demo - Moldravol.1' ]] && break; sleep 0.1; done
cp "$work/demo.cvn" "$out/corvina-crouch.cvn"
"$bin/corvina-render" "$work/demo.cvn" --width 320 --height 400 --out "$work/crouch.bmp" > /dev/null
convert "$work/crouch.bmp" "$out/corvina-crouch-render.png"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

[[ $root_after == "$root_before" ]] || fail "the character root moved: $root_before -> $root_after"
paste -d' ' "$work/before.txt" "$work/after.txt" | awk '
    $1 != $11 { print "parts differ: " $1 " " $11; bad = 1; next }
    {
        d = 0; p = 0
        for (i = 2; i <= 4; i++) p += ($i - $(i + 10)) ^ 2
        for (i = 5; i <= 10; i++) d += ($i - $(i + 10)) ^ 2
        limb = $1 ~ /RUARM\\[^\\]*$/ || $1 ~ /RFARM\\[^\\]*$/ || $1 ~ /RHAND\\[^\\]*$/
        if (p > 1e-8) { print "moved: " $1; bad = 1 }
        if ($1 ~ /RUARM\\[^\\]*$/ && d < 0.01) { print "the upper arm did not turn: " $1; bad = 1 }
        if ($1 ~ /RFARM\\[^\\]*$/ && d < 0.01) { print "the forearm did not turn: " $1; bad = 1 }
        if (!limb && d > 1e-8) { print "turned: " $1; bad = 1 }
        if (limb) turned++
    }
    END { if (turned != 3) { print "not three parts of the arm: " turned; bad = 1 } exit bad }' || fail "the saved pose is not the right arm alone"
echo "upper arm after: $(grep 'RUARM\\[^\\]*$' "$work/after.txt")"
echo "forearm after:   $(grep 'RFARM\\[^\\]*$' "$work/after.txt")"
echo "screenshots: $out/corvina-reach-posed.png $out/corvina-reach-pin-menu.png $out/corvina-reach-pinned.png $out/corvina-reach-crouch.png $out/corvina-crouch-render.png"
