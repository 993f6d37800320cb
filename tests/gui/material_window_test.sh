#!/usr/bin/env bash
# The material panel in a real X server (Xvfb) with runtime and config folders of its own:
# on the demo scene the head is selected, the colour tab shows its materials with the skin
# first; the skin's swatch opens the colour dialog, a green typed into it colours every
# skin part of the figure, and the saved scene holds that green for each of them.
#   material_window_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" material_window_test "$@"

cp "$bin/demo.cvn" "$work/demo.cvn"
skin_before=$("$bin/scene_probe" "$work/demo.cvn" colours | awk '$2 == "肌" { print $1 }' | sort -u)
# The skin of the demo models, as their files give it.
[[ $skin_before == FFD6B7 ]] || fail "the demo scene's skin is $skin_before"
others_before=$("$bin/scene_probe" "$work/demo.cvn" colours | grep -v ' 肌$' | sort)

"$bin/corvina" "$work/demo.cvn" > "$work/corvina.log" 2>&1 &
pid=$!
win=$(find_window 60 --name 'demo - Moldravol.1')
[[ -n $win ]] || fail "no window"
sleep 3  # the splash goes after 1.5 s
# Tall enough for the whole page of the panel.
xdotool windowsize "$win" 1180 990
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"

# The head (eighth line of the parts tree, 20 pixels a line, clicked on its text: walking
# there with the keys would pass the lights and switch them on), then the colour tab
# (second of four, at the right edge below the toolbar).
xdotool mousemove $((X + 100)) $((Y + 74 + 7 * 20)) click 1
sleep 0.5
[[ $(xdotool getwindowname "$win") == 'demo - Moldravol.1' ]] || fail "selecting the head changed the scene"
xdotool mousemove $((X + WIDTH - 142)) $((Y + 76)) click 1
sleep 0.5
import -window root "$work/tab.png"
tab="200x$((HEIGHT - 70))+$((X + WIDTH - 205))+$((Y + 60))"
convert "$work/tab.png" -crop "$tab" +repage "$out/corvina-material-tab.png"

# The object swatch shows the skin; find it by its colour.
swatch=$(convert "$out/corvina-material-tab.png" -fill black +opaque 'rgb(255,214,183)' -format '%@' info:)
[[ $swatch =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no skin swatch on the colour tab ($swatch)"
(( BASH_REMATCH[1] > 30 && BASH_REMATCH[2] > 12 )) || fail "the skin swatch is $swatch"
sw=${BASH_REMATCH[1]} sh=${BASH_REMATCH[2]}
sx=$((X + WIDTH - 205 + BASH_REMATCH[3] + sw / 2))
sy=$((Y + 60 + BASH_REMATCH[4] + sh / 2))

# The colour dialog: from its first control, ten steps of Tab reach the HTML field.
xdotool mousemove "$sx" "$sy" click 1
dialog=
for i in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$win" | head -1 || true)
    [[ -n $dialog ]] && break
    sleep 0.1
done
[[ -n $dialog ]] || fail "no colour dialog"
sleep 0.5
import -window root "$out/corvina-material-colour-dialog.png"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
for i in $(seq 10); do xdotool key Tab; done
xdotool type '#30c040'
xdotool key Return
for i in $(seq 50); do [[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] && break; sleep 0.1; done
[[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] || fail "the colour did not mark the scene modified"
sleep 0.5
import -window root "$out/corvina-material-green.png"
convert "$out/corvina-material-green.png" -crop "$tab" +repage "$out/corvina-material-tab-green.png"

# The figure in the 3D view: green where the skin shows, on every limb.
view="$((WIDTH - 420))x$((HEIGHT - 160))+$((X + 200))+$((Y + 70))"
green=$(convert "$out/corvina-material-green.png" -crop "$view" -fx 'g > r + 0.15 && g > b + 0.15' \
        -format '%[fx:mean*100]' info:)
before=$(convert "$work/tab.png" -crop "$view" -fx 'g > r + 0.15 && g > b + 0.15' -format '%[fx:mean*100]' info:)
echo "green share of the 3D view: before $before%, after $green%"
awk -v g="$green" -v b="$before" 'BEGIN { exit !(b < 0.05 && g > 0.5) }' || fail "the figure did not turn green"

# "保存" of the palette: 177 units below the swatch and 58 to its left (the swatch is
# 40 x 14 units); its name dialog offers the first default name, and Enter takes it.
xdotool mousemove $((sx - 58 * sw / 40)) $((sy + 177 * sh / 14)) click 1
dialog=
for i in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$win" | head -1 || true)
    [[ -n $dialog ]] && break
    sleep 0.1
done
[[ -n $dialog ]] || fail "no name dialog"
sleep 0.5
[[ $(xdotool getwindowname "$dialog") == '質感の保存' ]] || fail "the name dialog is $(xdotool getwindowname "$dialog")"
eval "$(xdotool getwindowgeometry --shell --prefix D "$dialog")"
import -window root -crop "${DWIDTH}x${DHEIGHT}+${DX}+${DY}" "$out/corvina-material-name-dialog.png"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
sleep 0.5
import -window root "$work/saved.png"
convert "$work/saved.png" -crop "$tab" +repage "$out/corvina-material-tab-palette.png"

# The main window active again (a click on its status bar), then Ctrl+S.
xdotool mousemove $((X + 300)) $((Y + HEIGHT - 8)) click 1
xdotool key --window "$win" ctrl+s
for i in $(seq 50); do [[ $(xdotool getwindowname "$win") == 'demo - Moldravol.1' ]] && break; sleep 0.1; done
[[ $(xdotool getwindowname "$win") == 'demo - Moldravol.1' ]] || fail "Ctrl+S did not save"
skin_after=$("$bin/scene_probe" "$work/demo.cvn" colours | awk '$2 == "肌" { print $1 }' | sort | uniq -c)
echo "skin objects in the saved scene: $skin_after"
[[ $(echo "$skin_after" | wc -l) == 1 && $skin_after =~ ^\ *15\ 30C040$ ]] || fail "the saved skin is $skin_after"
[[ $("$bin/scene_probe" "$work/demo.cvn" colours | grep -v ' 肌$' | sort) == "$others_before" ]] ||
    fail "materials other than the skin changed"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "screenshots: $out/corvina-material-tab.png $out/corvina-material-tab-green.png $out/corvina-material-green.png"
