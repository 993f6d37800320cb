#!/usr/bin/env bash
# corvina on an English desktop in a real X server (Xvfb): LANG=en_US.UTF-8 and no
# CORVINA_LANG, so the locale alone chooses English. With a limb selected, each tab of
# the main window is shown (the content's names, in the tree, the limb's collection and the
# colour tab, in the English it ships); the render dialog (its caption must read "Render") and the
# About box (reached through the English menu's mnemonics) are opened; then Snapview, asked
# to show a folder, says why it cannot, and its open dialog offers its files. The
# screenshots are left in OUT_DIR to be looked at.
#   english_window_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" english_window_test "$@"
unset CORVINA_LANG LANGUAGE LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8

cp "$bin/demo.cvn" "$work/demo.cvn"
# Where the tabs and the render button lie with the English names, as Qt lays them out.
tabs=()
for tab in 0 1 2 3; do tabs+=("$("$bin/toolbar_probe" tab "$tab")"); done
read -r bx by < <("$bin/toolbar_probe" 32785)
"$bin/corvina" "$work/demo.cvn" > "$work/corvina.log" 2>&1 &
pid=$!
win=$(find_window 60 --name 'demo - Moldravol.1')
[[ -n $win ]] || fail "no window: $(cat "$work/corvina.log")"
sleep 3  # the splash goes after 1.5 s
eval "$(xdotool getwindowgeometry --shell "$win")"
if grep -q catalogue "$work/corvina.log"; then fail "$(cat "$work/corvina.log")"; fi

xdotool mousemove $((X + 98)) $((Y + 275)) click 1  # the left upper arm, among the demo's parts in the tree
sleep 1
shots=()
names=(models colour light options)
for tab in 0 1 2 3; do
    read -r dx ty <<< "${tabs[$tab]}"
    xdotool mousemove $((X + WIDTH + dx)) $((Y + ty)) click 1
    sleep 1
    shot="$out/corvina-english-${names[$tab]}-tab.png"
    import -window "$win" "$shot"
    shots+=("$shot")
done
# The limb's models were listed, the one in the scene marked in the selection's navy.
marked=$(convert "$out/corvina-english-models-tab.png" -crop "200x$((HEIGHT - 120))+$((WIDTH - 206))+90" \
         -fill black +opaque 'rgb(0,0,128)' -fill white -opaque 'rgb(0,0,128)' -colorspace Gray \
         -format '%[fx:round(mean*w*h)]' info:)
(( marked > 2000 )) || fail "the models tab lists no model of the upper arm ($marked marked pixels)"

xdotool mousemove $((X + bx)) $((Y + by)) click 1
dialog=$(find_window 20 --name '^Render$')
[[ -n $dialog ]] || fail "no render dialog captioned in English"
sleep 0.5
shot="$out/corvina-english-render-dialog.png"
import -window "$dialog" "$shot"
shots+=("$shot")
xdotool key Escape
sleep 0.5

xdotool mousemove $((X + 300)) $((Y + HEIGHT - 8)) click 1  # the status bar: the focus back on the frame
sleep 0.3
xdotool key alt+h
sleep 0.5
import -window root "$out/corvina-english-help-menu.png"
shots+=("$out/corvina-english-help-menu.png")
xdotool key a
about=$(find_window 20 --name '^About Corvina$')
[[ -n $about ]] || fail "no About box captioned in English"
sleep 0.5
shot="$out/corvina-english-about.png"
import -window "$about" "$shot"
shots+=("$shot")
xdotool key Escape

kill "$pid"  # the keyboard is Snapview's from here
wait "$pid" 2>/dev/null || true
pid=
"$bin/snapview" "$work" > "$work/snapview.log" 2>&1 &
pids+=($!)
# The message comes before Snapview's window.
box=$(find_window 30 --pid "${pids[-1]}" --name '^Snapview$')
[[ -n $box ]] || fail "snapview did not say why the folder cannot be shown: $(cat "$work/snapview.log")"
sleep 0.5
shot="$out/snapview-english-not-a-file.png"
import -window "$box" "$shot"
shots+=("$shot")
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + 10)) click 1 key Return  # Snapview ends with its message
"$bin/snapview" > "$work/snapview.log" 2>&1 &
pids+=($!)
sv=$(find_window 30 --pid "${pids[-1]}" --name '^Snapview$')
[[ -n $sv ]] || fail "snapview showed no window: $(cat "$work/snapview.log")"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$sv")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1 key ctrl+o
dialog=$(find_window 20 --except "$sv" --pid "${pids[-1]}" --name .)
[[ -n $dialog ]] || fail "no open dialog in snapview"
sleep 1
shot="$out/snapview-english-open.png"
import -window "$dialog" "$shot"
shots+=("$shot")
xdotool key Escape
echo "screenshots: ${shots[*]}"
