#!/usr/bin/env bash
# Posing in a real X server (Xvfb), driven from outside like a user: on the demo scene the
# left forearm is chosen in the parts tree, turned at its joint with a Ctrl-drag in the 3D
# view, and the scene saved with Ctrl+S. The saved file holds the forearm turned on its
# elbow and every other part (legs, right arm, body, the hand on the forearm) and the
# character root where they were; corvina-render draws the saved pose.
#   joint_window_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" joint_window_test "$@"

cp "$bin/demo.cvn" "$work/demo.cvn"
"$bin/scene_probe" "$work/demo.cvn" poses > "$work/before.txt"
root_before=$("$bin/scene_probe" "$work/demo.cvn")
grep -q 'LFARM' "$work/before.txt" || fail "the demo scene has no left forearm"

open_demo_scene

# The tree takes the keyboard; typing an item's first letters selects it.
select_in_tree '左前腕'
import -window root "$out/corvina-joint-selected.png"

# Ctrl held at the press: this drag turns the forearm at its elbow.
ctrl_drag_beside_figure 8 -6
for i in $(seq 50); do [[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] && break; sleep 0.1; done
[[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] || fail "the joint drag did not mark the scene modified"
sleep 0.5
import -window root "$out/corvina-joint-posed.png"
xdotool key --window "$win" ctrl+s
for i in $(seq 50); do [[ $(xdotool getwindowname "$win") == 'demo - Moldravol.1' ]] && break; sleep 0.1; done
[[ $(xdotool getwindowname "$win") == 'demo - Moldravol.1' ]] || fail "Ctrl+S did not save"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

"$bin/scene_probe" "$work/demo.cvn" poses > "$work/after.txt"
root_after=$("$bin/scene_probe" "$work/demo.cvn")
[[ $root_after == "$root_before" ]] || fail "the character root moved: $root_before -> $root_after"
# Each part's placement on the frame it hangs on: only the forearm's direction and up change.
paste -d' ' "$work/before.txt" "$work/after.txt" | awk '
    $1 != $11 { print "parts differ: " $1 " " $11; bad = 1; next }
    {
        d = 0; p = 0
        for (i = 2; i <= 4; i++) p += ($i - $(i + 10)) ^ 2
        for (i = 5; i <= 10; i++) d += ($i - $(i + 10)) ^ 2
        forearm = $1 ~ /LFARM\\[^\\]*$/
        if (p > 1e-8) { print "moved: " $1; bad = 1 }
        if (forearm && d < 0.01) { print "the forearm did not turn: " $1; bad = 1 }
        if (!forearm && d > 1e-8) { print "turned: " $1; bad = 1 }
        if (forearm) turned++
    }
    END { if (turned != 1) { print "no forearm line"; bad = 1 } exit bad }' || fail "the saved pose is not the forearm alone"
echo "forearm before: $(grep 'LFARM\\[^\\]*$' "$work/before.txt")"
echo "forearm after:  $(grep 'LFARM\\[^\\]*$' "$work/after.txt")"

# The saved pose renders: the picture differs from the unposed one, on one side of the figure.
"$bin/corvina-render" "$bin/demo.cvn" --width 320 --height 240 --out "$work/before.bmp" > /dev/null
"$bin/corvina-render" "$work/demo.cvn" --width 320 --height 240 --out "$out/corvina-joint-render.bmp" > /dev/null
convert "$out/corvina-joint-render.bmp" "$out/corvina-joint-render.png"
changed=$(compare -metric AE -fuzz 5% "$work/before.bmp" "$out/corvina-joint-render.bmp" null: 2>&1 || true)
convert "$work/before.bmp" -crop 160x240+0+0 +repage "$work/before-left.png"
convert "$out/corvina-joint-render.bmp" -crop 160x240+0+0 +repage "$work/after-left.png"
left=$(compare -metric AE -fuzz 5% "$work/before-left.png" "$work/after-left.png" null: 2>&1 || true)
right=$(( changed - left ))
echo "render: $changed pixels changed, $left in the left half, $right in the right half"
(( changed > 100 )) || fail "the render does not show the pose ($changed pixels changed)"
(( left == 0 || right == 0 )) || fail "the render changed on both sides of the figure ($left, $right)"
echo "screenshots: $out/corvina-joint-selected.png $out/corvina-joint-posed.png $out/corvina-joint-render.png"
