#!/usr/bin/env bash
# Kept poses in a real X server (Xvfb), driven from outside like a user: on the demo scene
# the left forearm is turned at its elbow, the pose saved from the File menu under a name of
# its own, another base pose picked from the collection, and the saved pose, listed with its
# thumbnail under the characters' entries, applied with a double-click: the forearm is turned
# as it was (the scene saved after each shows it), and the thumbnail shows the figure.
#   kept_pose_window_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" kept_pose_window_test "$@"
mkdir "$work/data"
export XDG_DATA_HOME=$work/data
poses=$work/data/corvina/poses

shot() { import -window root "$1"; }
# The heading of the kept poses is the only band in its grey-blue: prints "x y" of its
# top left corner.
heading_origin() {
    convert "$1" -fill white +opaque 'rgb(224,224,232)' -fill black -opaque 'rgb(224,224,232)' -negate \
        -format '%@' info: | awk -F'[x+]' '{ if ($1 < 20) exit 1; print $3, $4 }'
}
wait_title() {  # wait_title PATTERN: until the window's caption matches
    for i in $(seq 100); do [[ $(xdotool getwindowname "$win") == $1 ]] && return 0; sleep 0.1; done
    fail "the caption is $(xdotool getwindowname "$win"), not $1"
}
forearm() { "$bin/scene_probe" "$1" poses | grep 'LFARM\\[^\\]*$'; }

open_demo_scene

# The forearm, turned at its elbow with a Ctrl-drag, then saved in the scene.
select_in_tree '左前腕'
ctrl_drag_beside_figure -14 -10
wait_title 'demo\* - Moldravol.1'
xdotool key --window "$win" ctrl+s
wait_title 'demo - Moldravol.1'
posed=$(forearm "$work/demo.cvn")
unposed=$(forearm "$bin/demo.cvn")
[[ $posed != "$unposed" ]] || fail "the forearm did not turn"
shot "$out/kept-pose-posed.png"

# ﾌｧｲﾙ → ポーズを保存…, a name, Return.
xdotool key --window "$win" alt+f
sleep 0.7
xdotool key Down Down Down Down Down Return
dialog=$(find_window 10 --name 'ポーズを保存')
[[ -n $dialog ]] || fail "no dialog asks for the pose's name"
sleep 0.5
xdotool type --delay 120 '腕まげ'
xdotool key Return
for i in $(seq 100); do [[ -s $poses/腕まげ.cvp ]] && break; sleep 0.1; done
[[ -s $poses/腕まげ.cvp ]] || fail "no pose file in $poses: $(ls -A "$poses" 2>&1)"

# The character item's list, scrolled to its end, where the kept poses are.
character_list() {
    xdotool mousemove $((X + 90)) $((Y + HEIGHT - 60)) click 1
    xdotool key --window "$win" Home Down Down Down Down
    sleep 1
    xdotool mousemove $((X + WIDTH - 100)) $((Y + HEIGHT / 2)) click --repeat 20 --delay 30 5
    sleep 0.5
}
# Another base pose: the walking figure, the third entry.
character_list
shot "$out/kept-pose-list.png"
read -r hx hy <<< "$(heading_origin "$out/kept-pose-list.png")" || fail "no heading of the kept poses on the screen"
# The walking figure is three bands below the list's top, which the heading, after twelve
# base poses, tells.
top=$((hy - 12 * 65))
xdotool mousemove $((hx + 100)) $((top + 2 * 65 + 30)) click --repeat 2 --delay 80 1
sleep 1
if [[ -n $(find_window 3 --name "基本ポーズの読み込み") ]]; then xdotool key Return; fi
for i in $(seq 100); do [[ $(xdotool getwindowname "$win") == *'*'* ]] && break; sleep 0.1; done
sleep 1
shot "$out/kept-pose-walking.png"

# The kept pose, the band below the heading: a double-click applies it.
character_list
shot "$out/kept-pose-list-again.png"
read -r hx hy <<< "$(heading_origin "$out/kept-pose-list-again.png")" || fail "no heading of the kept poses after the new base pose"
spread=$(convert "$out/kept-pose-list-again.png" -crop "64x64+$((hx + 1))+$((hy + 65 + 1))" -colorspace Gray \
    -format '%[fx:standard_deviation*1000]' info:)
awk -v s="$spread" 'BEGIN { exit !(s > 20) }' || fail "the kept pose has no thumbnail ($spread)"
convert "$out/kept-pose-list-again.png" -crop "360x140+$hx+$hy" +repage "$out/kept-pose-entry.png"
xdotool mousemove $((hx + 100)) $((hy + 65 + 30)) click --repeat 2 --delay 80 1
sleep 2
shot "$out/kept-pose-applied.png"

# Saved as a scene of its own (ﾌｧｲﾙ → 名前を付けて保存): the forearm as it was posed.
[[ $(xdotool getwindowname "$win") == *'*'* ]] || fail "applying the pose did not mark the scene modified"
xdotool key --window "$win" alt+f
sleep 0.7
xdotool key Down Down Down Down Return
sleep 1.5
xdotool type --delay 20 "$work/applied.cvn"
xdotool key Return
for i in $(seq 100); do [[ -s $work/applied.cvn ]] && break; sleep 0.1; done
[[ -s $work/applied.cvn ]] || fail "the scene with the applied pose was not saved"
applied=$(forearm "$work/applied.cvn")
echo "forearm posed:   $posed"
echo "forearm applied: $applied"
paste -d' ' <(echo "$posed") <(echo "$applied") | awk '{
    d = 0; for (i = 2; i <= 10; i++) d += ($i - $(i + 10)) ^ 2
    if ($1 != $11 || d > 1e-8) exit 1 }' || fail "the applied pose does not turn the forearm as it was saved"
echo "screenshots: $out/kept-pose-list.png $out/kept-pose-entry.png $out/kept-pose-applied.png"
