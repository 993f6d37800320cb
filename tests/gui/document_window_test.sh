#!/usr/bin/env bash
# The document's own state in a real X server (Xvfb), driven from outside like a user, in one
# fresh process on a copy of the demo scene:
#  - Ctrl+S pressed in the middle of a look at the scene (nothing selected, the left button
#    held) saves the scene as it stands, not turned by the look;
#  - the head and the left hand unticked and saved open again unticked, every other box as
#    it was saved;
#  - with edits not saved, applying a character from the collection asks first (this is the
#    first base pose of the process), and Cancel keeps the scene.
#   document_window_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" document_window_test "$@"

caption() { xdotool getwindowname "$win"; }
# wait_caption TEXT: waits up to 10 s for the main window's caption to be TEXT.
wait_caption() {
    for _ in $(seq 100); do [[ $(caption) == "$1" ]] && return 0; sleep 0.1; done
    return 1
}
# select_item LABEL: the parts tree takes the keyboard; typing an item's first letters selects it.
select_item() {
    xdotool mousemove $((X + 90)) $((Y + HEIGHT - 60)) click 1
    xdotool key --window "$win" Home
    sleep 0.5
    xdotool type --delay 120 "$1"
    sleep 1  # a crowded machine may take a while to move the selection
}
# The character's parts saved hidden (the lights' markers are hidden until shown).
hidden_parts() { "$bin/scene_probe" "$work/demo.cvn" hidden | { grep -v '^LIGHT' || true; }; }

cp "$bin/demo.cvn" "$work/demo.cvn"
grep -q . <(hidden_parts) && fail "the demo scene already has hidden parts"
"$bin/corvina" "$work/demo.cvn" > "$work/corvina.log" 2>&1 &
pid=$!
win=$(find_window 60 --name 'demo - Moldravol.1')
[[ -n $win ]] || fail "no window"
sleep 3  # the splash goes after 1.5 s
eval "$(xdotool getwindowgeometry --shell "$win")"

# --- Ctrl+S during a look: the scene just opened has nothing selected, so a drag turns the
# whole scene for as long as the button is held.
frames_before=$("$bin/scene_probe" "$work/demo.cvn" frames)
cx=$((X + WIDTH / 2 - 100)); cy=$((Y + HEIGHT / 2))
xdotool mousemove "$cx" "$cy" mousedown 1
for i in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove $((cx + 12 * i)) $((cy + 5 * i)); sleep 0.05; done
import -window root "$out/document-look-held.png"
touch -d '1 minute ago' "$work/demo.cvn"
cp -p "$work/demo.cvn" "$work/stamp"
xdotool key --window "$win" ctrl+s
for _ in $(seq 50); do [[ $work/demo.cvn -nt $work/stamp ]] && break; sleep 0.1; done
[[ $work/demo.cvn -nt $work/stamp ]] || fail "Ctrl+S during the drag did not save"
for i in 11 12 13 14 15; do xdotool mousemove $((cx + 12 * i)) $((cy + 5 * i)); sleep 0.05; done
xdotool mouseup 1
sleep 1
import -window root "$out/document-look-released.png"
[[ $(caption) == 'demo - Moldravol.1' ]] || fail "the look marked the scene: $(caption)"
frames_after=$("$bin/scene_probe" "$work/demo.cvn" frames)
paste -d' ' <(echo "$frames_before") <(echo "$frames_after") | awk '
    { for (i = 1; i <= 9; i++) if (($i - $(i + 9)) ^ 2 > 1e-6) bad = 1 }
    END { exit bad }' ||
    fail "the file holds the scene as the look turned it:
before: $frames_before
after:  $frames_after"

# --- Hidden parts open unticked. (Selecting an item ticks it and shows its part, so the
# boxes are read from the screen: the ticks of the tree's two levels of boxes, as black and
# white, must be where they were when the scene was saved.)
boxes() {
    convert "$1" -crop "32x$((HEIGHT - 140))+$((X + 31))+$((Y + 60))" +repage -colorspace Gray -threshold 30% "$2"
}
select_item '頭'
xdotool key --window "$win" space
select_item '左手'
xdotool key --window "$win" space
wait_caption 'demo* - Moldravol.1' || fail "unticking the head and the hand left the scene clean: $(caption)"
xdotool key --window "$win" ctrl+s
wait_caption 'demo - Moldravol.1' || fail "Ctrl+S did not save: $(caption)"
hidden=$(hidden_parts)
[[ $(wc -l <<< "$hidden") == 2 ]] && grep -q 'HEAD\\[^\\]*$' <<< "$hidden" && grep -q 'LHAND\\[^\\]*$' <<< "$hidden" ||
    fail "the saved scene does not hide the head and the left hand: $hidden"
sleep 0.5
import -window root "$out/document-hidden-saved.png"
xdotool key --window "$win" ctrl+n
wait_caption 'Corvin - Moldravol.1' || fail "Ctrl+N made no new scene: $(caption)"
xdotool key --window "$win" ctrl+o
sleep 1.5
xdotool type --delay 20 "$work/demo.cvn"
xdotool key Return
wait_caption 'demo - Moldravol.1' || fail "the scene did not open again: $(caption)"
sleep 1
import -window root "$out/document-reopened.png"
boxes "$out/document-hidden-saved.png" "$work/boxes-saved.png"
boxes "$out/document-reopened.png" "$work/boxes-reopened.png"
ticks=$(convert "$work/boxes-saved.png" -negate -format '%[fx:mean*w*h]' info:)
(( ticks > 150 )) || fail "no ticked boxes found on the screen ($ticks pixels)"
differ=$(compare -metric AE "$work/boxes-saved.png" "$work/boxes-reopened.png" null: 2>&1 || true)
[[ $differ == 0 ]] || fail "the boxes opened otherwise than they were saved ($differ pixels differ)"

# --- Unsaved edits and the first character of the process: selecting the hand shows it, an edit.
select_item '左手'
wait_caption 'demo* - Moldravol.1' || fail "showing the hand left the scene clean: $(caption)"
paths_before=$("$bin/scene_probe" "$work/demo.cvn" paths)
select_item 'キャラクタ'
sleep 1
read -r ax ay < <("$bin/toolbar_probe" 32794)  # the apply button; the list has an entry chosen
xdotool mousemove $((X + ax)) $((Y + ay)) click 1
question=$(find_window 10 --name '^基本ポーズの読み込み$')
if [[ -z $question ]]; then
    import -window root "$out/document-no-question.png"
    fail "the character replaced the edited scene without a question"
fi
import -window root "$out/document-question.png"
xdotool windowfocus --sync "$question" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 50); do [[ -z $(find_window 0 --name '^基本ポーズの読み込み$') ]] && break; sleep 0.1; done
sleep 1
import -window root "$out/document-cancelled.png"
[[ -z $(find_window 0 --name '^基本ポーズの読み込み$') ]] || fail "Escape did not close the question"
[[ $(caption) == 'demo* - Moldravol.1' ]] || fail "Cancel changed the scene's state: $(caption)"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --window "$win" ctrl+s
wait_caption 'demo - Moldravol.1' || fail "Ctrl+S did not save: $(caption)"
[[ $("$bin/scene_probe" "$work/demo.cvn" paths) == "$paths_before" ]] || fail "Cancel did not keep the scene's parts"
hidden=$(hidden_parts)
[[ $(wc -l <<< "$hidden") == 1 ]] && grep -q 'HEAD\\[^\\]*$' <<< "$hidden" || fail "Cancel did not keep the parts shown: $hidden"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "screenshots: $out/document-look-held.png $out/document-look-released.png $out/document-hidden-saved.png" \
    "$out/document-reopened.png $out/document-question.png"
