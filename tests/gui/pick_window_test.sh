#!/usr/bin/env bash
# Picking and posing in the 3D view in a real X server (Xvfb), driven from outside like a
# user: on the demo scene with nothing selected, a click on the figure's face selects the
# head (the tree shows the same row the keyboard reaches for 頭, and the collection lists the
# three heads); a click on the background selects nothing; with the toolbar's joint mode on,
# a press on the left forearm selects it and the drag turns it. Saved with Ctrl+S and read
# back, only the forearm has turned. Screenshots of the hover and of the rings go to OUT_DIR.
#   pick_window_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" pick_window_test "$@"

shot() { import -window root "$1"; }
# The rows of the tree's column at x that wear the selection's highlight, as "first last"
# (nothing when no row does).
highlight_rows() {
    convert "$1" -crop "1x$(( HEIGHT - 80 ))+$2+$(( Y + 60 ))" +repage txt:- |
        awk -F'[,:() ]+' 'NR > 1 && $3 + 0 < 110 && $5 + 0 > 150 { y = $2 + 0; if (first == "") first = y; last = y }
                          END { if (first != "") print first, last }'
}
# The selected entry of the collection is the only navy area on the screen; prints "x y" of
# the list's corner (see collection_real_window_test.sh).
list_origin() {
    convert "$1" -fill white +opaque 'rgb(0,0,128)' -fill black -opaque 'rgb(0,0,128)' -negate \
        -format '%@' info: | awk -F'[x+]' '{ if ($1 < 20) exit 1; print $3 - 65, $4 - 3 }'
}
thumb_spread() {
    convert "$1" -crop "64x64+$(( $2 + 1 ))+$(( $3 + 3 + 65 * $4 ))" -colorspace Gray -format '%[fx:standard_deviation*1000]' info:
}

cp "$bin/demo.cvn" "$work/demo.cvn"
"$bin/scene_probe" "$work/demo.cvn" poses > "$work/before.txt"
root_before=$("$bin/scene_probe" "$work/demo.cvn")
read -r jx jy < <("$bin/toolbar_probe" 32900)  # the joint mode button

open_demo_scene
tree_x=$((X + 175))  # right of the labels, inside the tree

# Where the figure stands: what in the middle of the view is not its gray.
xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
sleep 0.5
shot "$work/start.png"
read -r fw fh fx fy < <(convert "$work/start.png" -crop "$(( WIDTH / 2 ))x$(( HEIGHT - 200 ))+$(( X + WIDTH / 4 ))+$(( Y + 100 ))" \
    +repage -fuzz 4% -fill black -opaque 'rgb(96,96,96)' -fill white +opaque black -format '%@' info: |
    awk -F'[x+]' '{ print $1, $2, $3, $4 }')
(( fw > 40 && fh > 200 )) || fail "no figure in the view (${fw}x${fh})"
fx=$((fx + X + WIDTH / 4)); fy=$((fy + Y + 100))
echo "figure: ${fw}x${fh} at $fx,$fy"
[[ -z $(highlight_rows "$work/start.png" "$tree_x") ]] || fail "something is selected at the start"

# The face: the middle of the figure, a tenth of its height down from the top of the hair.
face_x=$((fx + fw / 2)); face_y=$((fy + fh * 9 / 100))
xdotool mousemove "$face_x" "$face_y" click 1
sleep 1
shot "$out/corvina-pick-head.png"
head_rows=$(highlight_rows "$out/corvina-pick-head.png" "$tree_x")
[[ -n $head_rows ]] || fail "a click on the face selected nothing in the tree"
read -r lx ly <<< "$(list_origin "$out/corvina-pick-head.png")" || fail "the collection shows no selected entry"
for band in 0 1 2; do
    spread=$(thumb_spread "$out/corvina-pick-head.png" "$lx" "$ly" "$band")
    awk -v s="$spread" 'BEGIN { exit !(s > 20) }' || fail "head $band has no thumbnail ($spread)"
done
spread=$(thumb_spread "$out/corvina-pick-head.png" "$lx" "$ly" 3)
awk -v s="$spread" 'BEGIN { exit !(s <= 20) }' || fail "the list holds more than the three heads ($spread)"

# The background: nothing selected.
xdotool mousemove $((X + WIDTH / 4 + 20)) $((Y + 120)) click 1
sleep 1
shot "$out/corvina-pick-background.png"
[[ -z $(highlight_rows "$out/corvina-pick-background.png" "$tree_x") ]] || fail "a click on the background left a selection"

# The cursor over the figure with no button down outlines the part under it.
xdotool mousemove $((face_x - 10)) $((face_y + 5))
sleep 0.3
xdotool mousemove "$face_x" "$face_y"
sleep 1
shot "$out/corvina-hover.png"

# Joint mode from the toolbar; a press on the left forearm (the figure's left, the right of
# the screen, halfway down) selects it and the drag turns it at the elbow.
xdotool mousemove $((X + jx)) $((Y + jy)) click 1
sleep 0.5
arm_x=$((fx + fw * 90 / 100)); arm_y=$((fy + fh * 47 / 100))
xdotool mousemove "$arm_x" "$arm_y"
sleep 0.5
xdotool mousedown 1
for i in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove $((arm_x + 6 * i)) $((arm_y - 4 * i)); sleep 0.05; done
sleep 0.5
shot "$out/corvina-joint-turning.png"
xdotool mouseup 1
for i in $(seq 50); do [[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] && break; sleep 0.1; done
[[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] || fail "the joint drag did not mark the scene modified"
xdotool mousemove $((X + WIDTH / 4 + 20)) $((Y + 120))
sleep 1
shot "$out/corvina-rings.png"
xdotool key --window "$win" ctrl+s
for i in $(seq 50); do [[ $(xdotool getwindowname "$win") == 'demo - Moldravol.1' ]] && break; sleep 0.1; done
[[ $(xdotool getwindowname "$win") == 'demo - Moldravol.1' ]] || fail "Ctrl+S did not save"

# The row the face selected is 頭's: lights (4), the character, its body, its neck, the head
# (walking the tree with the keys ticks the lights on the way, so this comes after the save).
xdotool mousemove $((X + 90)) $((Y + HEIGHT - 60)) click 1
xdotool key --window "$win" Home Down Down Down Down Down Down Down
sleep 1
shot "$work/head-by-keys.png"
[[ $(highlight_rows "$work/head-by-keys.png" "$tree_x") == "$head_rows" ]] ||
    fail "the face selected the row $head_rows, 頭 is at $(highlight_rows "$work/head-by-keys.png" "$tree_x")"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

"$bin/scene_probe" "$work/demo.cvn" poses > "$work/after.txt"
[[ $("$bin/scene_probe" "$work/demo.cvn") == "$root_before" ]] || fail "the character root moved"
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
echo "screenshots: $out/corvina-pick-head.png $out/corvina-hover.png $out/corvina-joint-turning.png $out/corvina-rings.png"
