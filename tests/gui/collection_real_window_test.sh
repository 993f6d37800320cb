#!/usr/bin/env bash
# The collection window in a real X server (Xvfb), runtime and config folders of its own,
# driven from outside like a user: from a bare start the character item lists both
# characters with their thumbnails; a double-click loads the standard one; with the head
# selected the list shows the heads, and one dragged onto the 3D view with the mouse
# replaces the head, which the screenshots and the scene saved with Ctrl+S show; then,
# with a foot selected, the apply button changes nothing (the heads are not applied to it).
#   collection_real_window_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" collection_real_window_test "$@"

shot() { import -window root "$1"; }
# The selected entry is the only navy area on the screen; its fill starts 65 pixels right of
# and 3 below the collection window's corner. Prints "x y" of that corner.
list_origin() {
    convert "$1" -fill white +opaque 'rgb(0,0,128)' -fill black -opaque 'rgb(0,0,128)' -negate \
        -format '%@' info: | awk -F'[x+]' '{ if ($1 < 20) exit 1; print $3 - 65, $4 - 3 }'
}
# How varied a 64 × 64 thumbnail is (a white band: 0).
thumb_spread() {
    convert "$1" -crop "64x64+$(( $2 + 1 ))+$(( $3 + 3 + 65 * $4 ))" -colorspace Gray -format '%[fx:standard_deviation*1000]' info:
}

"$bin/corvina" > "$work/corvina.log" 2>&1 &
pid=$!
win=$(find_window 60 --name 'Moldravol.1')
[[ -n $win ]] || fail "no window"
sleep 3  # the splash goes after 1.5 s
eval "$(xdotool getwindowgeometry --shell "$win")"

# A bare start selects the character item: the list holds the two characters, then their
# other base poses.
xdotool mousemove $((X + 60)) $((Y + 75)) click 1  # the character item, first in the tree
sleep 0.5
shot "$out/collection-characters.png"
read -r lx ly <<< "$(list_origin "$out/collection-characters.png")" || fail "no selected entry on the screen"
for band in 0 1 2 3; do
    spread=$(thumb_spread "$out/collection-characters.png" "$lx" "$ly" "$band")
    awk -v s="$spread" 'BEGIN { exit !(s > 20) }' || fail "base pose $band has no thumbnail ($spread)"
done

# A double-click on the standard character loads its base pose and marks the scene modified.
xdotool mousemove $((lx + 100)) $((ly + 30)) click --repeat 2 --delay 80 1
for i in $(seq 100); do [[ $(xdotool getwindowname "$win") == *'*'* ]] && break; sleep 0.1; done
[[ $(xdotool getwindowname "$win") == *'*'* ]] || fail "the base pose did not load: $(xdotool getwindowname "$win")"
sleep 1

# The head: lights (4), the character, its body, its neck, then the head.
xdotool mousemove $((X + 90)) $((Y + HEIGHT - 60)) click 1
xdotool key --window "$win" Home Down Down Down Down Down Down Down
sleep 1
shot "$out/collection-heads.png"
read -r lx ly <<< "$(list_origin "$out/collection-heads.png")" || fail "no selected head on the screen"
for band in 0 1 2; do
    spread=$(thumb_spread "$out/collection-heads.png" "$lx" "$ly" "$band")
    awk -v s="$spread" 'BEGIN { exit !(s > 20) }' || fail "head $band has no thumbnail ($spread)"
done

# Drag the second head onto the middle of the 3D view.
vx=$((X + WIDTH / 2 - 100)); vy=$((Y + HEIGHT / 2))
xdotool mousemove $((lx + 100)) $((ly + 2 + 65 + 30)) mousedown 1
for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((lx + 100 + (vx - lx - 100) * i / 10)) $((ly + 97 + (vy - ly - 97) * i / 10)); sleep 0.05
done
xdotool mouseup 1
sleep 2
shot "$out/collection-head-swapped.png"
view="$((WIDTH - 420))x$((HEIGHT - 160))+$((X + 200))+$((Y + 70))"
convert "$out/collection-heads.png" -crop "$view" +repage "$work/view-before.png"
convert "$out/collection-head-swapped.png" -crop "$view" +repage "$work/view-after.png"
changed=$(compare -metric AE -fuzz 5% "$work/view-before.png" "$work/view-after.png" null: 2>&1 || true)
[[ $changed =~ ^[0-9.e+]+$ ]] || fail "cannot compare the 3D view: $changed"
awk -v c="$changed" 'BEGIN { exit !(c > 200) }' || fail "the 3D view did not change after the drop ($changed pixels)"

# Save as a new scene file: Ctrl+S asks for a name.
xdotool key --window "$win" ctrl+s
sleep 1.5
xdotool type --delay 20 "$work/swapped.cvn"
xdotool key Return
for i in $(seq 100); do [[ -s $work/swapped.cvn ]] && break; sleep 0.1; done
sleep 0.5
paths=$("$bin/scene_probe" "$work/swapped.cvn" paths) || fail "the scene was not saved"
grep -qx 'STD\\NECK\\HEAD\\head2.x' <<< "$paths" || fail "the saved scene has no second head: $paths"
grep -qx 'STD\\NECK\\HEAD\\head.x' <<< "$paths" && fail "the saved scene still has the first head"
convert "$out/collection-head-swapped.png" -crop "215x$((HEIGHT - 60))+$((X + WIDTH - 215))+$((Y + 50))" \
    "$out/collection-tab.png"
[[ $(xdotool getwindowname "$win") == 'swapped - Moldravol.1' ]] || fail "saving left: $(xdotool getwindowname "$win")"
cp "$work/swapped.cvn" "$work/saved.cvn"

# The list of heads is never applied to a part without a list of its own: pick the first
# head, select the right foot (last of the character's parts; its tab empties), press the
# toolbar's apply button. No message, no change: the caption stays clean and the scene
# saved again renders as before.
read -r ax ay < <("$bin/toolbar_probe" 32794)  # the apply button
xdotool mousemove $((lx + 100)) $((ly + 2 + 20)) click 1
sleep 0.5
xdotool mousemove $((X + 90)) $((Y + HEIGHT - 60)) click 1
xdotool key --window "$win" End Up
sleep 1
shot "$out/collection-foot.png"
list_origin "$out/collection-foot.png" > /dev/null 2>&1 && fail "a list is shown for the foot"
xdotool mousemove $((X + ax)) $((Y + ay)) click 1
sleep 2
others=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$win" || true)
if [[ -n $others ]]; then
    shot "$out/collection-stale-apply.png"
    fail "the apply button raised a window: $(xdotool getwindowname "$(head -1 <<< "$others")")"
fi
[[ $(xdotool getwindowname "$win") == 'swapped - Moldravol.1' ]] ||
    fail "applying nothing marked the scene: $(xdotool getwindowname "$win")"
xdotool key --window "$win" ctrl+s
for i in $(seq 50); do [[ $work/swapped.cvn -nt $work/saved.cvn ]] && break; sleep 0.1; done
[[ $work/swapped.cvn -nt $work/saved.cvn ]] || fail "Ctrl+S did not save again"
[[ $("$bin/scene_probe" "$work/swapped.cvn" paths) == "$("$bin/scene_probe" "$work/saved.cvn" paths)" ]] ||
    fail "the parts changed: $("$bin/scene_probe" "$work/swapped.cvn" paths)"
for scene in saved swapped; do
    "$bin/corvina-render" "$work/$scene.cvn" --out "$work/$scene.bmp" --antialias 0 > /dev/null 2>&1 ||
        fail "$scene.cvn does not render"
done
cmp -s "$work/saved.bmp" "$work/swapped.bmp" || fail "the scene saved after the apply renders differently"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "screenshots: $out/collection-characters.png $out/collection-heads.png $out/collection-head-swapped.png $out/collection-tab.png $out/collection-foot.png"
