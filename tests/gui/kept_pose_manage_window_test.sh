#!/usr/bin/env bash
# Managing kept poses in a real X server (Xvfb), driven from outside like a user. On the demo
# scene the left forearm is turned at its elbow and the pose kept (written by corvina-render
# into the pose folder); then, from the kept pose's right-button menu in the characters'
# collection:
#   - "左右反転して適用" turns the RIGHT forearm as the left one was, mirrored, and puts the
#     left one back as the right one was (the scene saved with Ctrl+S shows it);
#   - "名前の変更…" renames the file in the pose folder;
#   - "削除…" asks first: no keeps the file, yes removes it and its entry;
# and ﾌｧｲﾙ → "ポーズファイルを開く…" puts a pose file from elsewhere on the figure and, asked,
# keeps it in the list.
#   kept_pose_manage_window_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" kept_pose_manage_window_test "$@"
mkdir "$work/data"
export XDG_DATA_HOME=$work/data
poses=$work/data/corvina/poses
mkdir -p "$poses" "$work/shared"

shot() { import -window root "$1"; }
# The heading of the kept poses is the only band in its grey-blue: prints "x y" of its
# top left corner.
heading_origin() {
    convert "$1" -fill white +opaque 'rgb(224,224,232)' -fill black -opaque 'rgb(224,224,232)' -negate \
        -format '%@' info: | awk -F'[x+]' '{ if ($1 < 20) exit 1; print $3, $4 }'
}
wait_title() {  # wait_title PATTERN: until the window's caption matches
    for i in $(seq 100); do [[ $(xdotool getwindowname "$win") == $1 ]] && return 0; sleep 0.1; done
    shot "$out/kept-pose-manage-failed.png"
    fail "the caption is $(xdotool getwindowname "$win"), not $1 (see $out/kept-pose-manage-failed.png)"
}
wait_file() {  # wait_file FILE: until it is there (not empty)
    for i in $(seq 100); do [[ -s $1 ]] && return 0; sleep 0.1; done
    fail "no $1; the pose folder holds: $(ls -A "$poses" 2>&1)"
}
# part SCENE NAME: the line of scene_probe's poses for the part whose folder is NAME.
part() { "$bin/scene_probe" "$1" poses | grep "\\\\$2\\\\[^\\\\]*\$"; }
# same A B FIRST LAST: the probe lines A and B agree in fields FIRST..LAST (the path aside).
same() {
    paste -d' ' <(echo "$1") <(echo "$2") | awk -v a="$3" -v b="$4" '{
        d = 0; for (i = a; i <= b; i++) d += ($i - $(i + 10)) ^ 2
        exit !(d < 1e-8) }'
}
# The scene saved, and the window's caption back to unmodified. A click in the parts tree's
# empty space first: with no window manager, a closed dialog leaves no window active, and
# the shortcut wants its window active.
save_scene() {
    xdotool mousemove $((X + 90)) $((Y + HEIGHT - 60)) click 1
    xdotool key --window "$win" ctrl+s
    wait_title 'demo - Moldravol.1'
}
# The character item's list, scrolled to its end, where the kept poses are; sets hx, hy to
# the heading's top left corner. The first kept pose is the band below the heading.
character_list() {  # character_list SHOT
    xdotool mousemove $((X + 90)) $((Y + HEIGHT - 60)) click 1
    xdotool key --window "$win" Home Down Down Down Down
    sleep 1
    xdotool mousemove $((X + WIDTH - 100)) $((Y + HEIGHT / 2)) click --repeat 20 --delay 30 5
    sleep 0.5
    shot "$1"
    read -r hx hy <<< "$(heading_origin "$1")" || fail "no heading of the kept poses in $1"
}
# The grey spread of the first kept pose's thumbnail in SHOT (0 where no entry is).
first_thumbnail_spread() {
    convert "$1" -crop "64x64+$((hx + 1))+$((hy + 65 + 1))" -colorspace Gray \
        -format '%[fx:standard_deviation*1000]' info:
}
# The first kept pose's right-button menu, opened; SHOT shows it.
entry_menu() {  # entry_menu SHOT
    xdotool mousemove $((hx + 100)) $((hy + 65 + 30)) click 3
    sleep 1
    shot "$1"
}
# A box with the kept poses' caption (asking, or telling).
pose_box() { find_window "$1" --name '^ポーズ$'; }

open_demo_scene

# The left forearm, turned at its elbow with a Ctrl-drag pressed off the figure, saved.
select_in_tree '左前腕'
ctrl_drag_beside_figure -14 -10
wait_title 'demo\* - Moldravol.1'
save_scene
left_posed=$(part "$work/demo.cvn" LFARM)
left_rest=$(part "$bin/demo.cvn" LFARM)
right_rest=$(part "$bin/demo.cvn" RFARM)
same "$left_posed" "$left_rest" 5 10 && fail "the forearm did not turn"
# The pose kept headless, and a copy elsewhere to be opened as a shared file later.
"$bin/corvina-render" "$work/demo.cvn" --save-pose "$poses/腕まげ.cvp" --out "$work/check.bmp" --width 32 --height 24 \
    > "$work/render.log" 2>&1 || fail "corvina-render did not keep the pose: $(cat "$work/render.log")"
cp "$poses/腕まげ.cvp" "$work/shared/手渡し.cvp"

# Applied mirrored from the entry's menu (its second item).
character_list "$out/kept-pose-manage-list.png"
(( $(awk -v s="$(first_thumbnail_spread "$out/kept-pose-manage-list.png")" 'BEGIN { print (s > 20) }') )) \
    || fail "the kept pose is not listed with its thumbnail"
entry_menu "$out/kept-pose-menu.png"
convert "$out/kept-pose-menu.png" -crop "420x220+$((hx + 60))+$((hy + 65))" +repage "$out/kept-pose-menu-crop.png"
xdotool key Down Down Return
wait_title 'demo\* - Moldravol.1'
[[ -z $(pose_box 1) ]] || fail "applying the pose mirrored on its own character told of something"
shot "$out/kept-pose-mirrored.png"
save_scene
right_now=$(part "$work/demo.cvn" RFARM)
left_now=$(part "$work/demo.cvn" LFARM)
echo "left forearm posed:    $left_posed"
echo "right forearm after:   $right_now"
echo "left forearm after:    $left_now"
# The left turn reflected in the plane between the sides: direction and up with X negated.
mirrored=$(echo "$left_posed" | awk '{ print $1, $2, $3, $4, -$5, $6, $7, -$8, $9, $10 }')
same "$right_now" "$mirrored" 5 10 || fail "the right forearm does not have the left one's turn mirrored"
same "$right_now" "$right_rest" 2 4 || fail "the right forearm moved off its elbow"
same "$left_now" "$left_rest" 2 10 || fail "the left forearm did not take the right one's (unturned) pose"

# Renamed from the menu (its third item, after the separator).
character_list "$out/kept-pose-manage-list-2.png"
entry_menu "$out/kept-pose-menu-2.png"
xdotool key Down Down Down Return
dialog=$(find_window 10 --name '^名前の変更$')
[[ -n $dialog ]] || fail "no dialog asks for the new name"
sleep 0.5
shot "$out/kept-pose-rename.png"
# The name offered is the old one: added to, in letters xdotool types without remapping.
xdotool key End
xdotool type --delay 120 '2'
xdotool key Return
wait_file "$poses/腕まげ2.cvp"
[[ ! -e $poses/腕まげ.cvp ]] || fail "the old name is still in the pose folder: $(ls -A "$poses")"

# Deleted from the menu (its fourth item): it asks; no keeps the file.
character_list "$out/kept-pose-manage-list-3.png"
entry_menu "$out/kept-pose-menu-3.png"
xdotool key Down Down Down Down Return
box=$(pose_box 10)
[[ -n $box ]] || fail "deleting the pose does not ask first"
sleep 0.5
shot "$out/kept-pose-delete.png"
xdotool key Escape
for i in $(seq 30); do [[ -z $(pose_box 0) ]] && break; sleep 0.1; done
[[ -z $(pose_box 0) ]] || fail "the question stays after Escape"
[[ -s $poses/腕まげ2.cvp ]] || fail "answering no deleted the pose: $(ls -A "$poses")"
# Yes removes it, and its entry.
character_list "$out/kept-pose-manage-list-4.png"
spread=$(first_thumbnail_spread "$out/kept-pose-manage-list-4.png")
awk -v s="$spread" 'BEGIN { exit !(s > 20) }' || fail "the pose kept by answering no is not listed ($spread)"
listed_hy=$hy
entry_menu "$out/kept-pose-menu-4.png"
xdotool key Down Down Down Down Return
box=$(pose_box 10)
[[ -n $box ]] || fail "deleting the pose does not ask the second time"
sleep 0.5
xdotool key Return
for i in $(seq 50); do [[ ! -e $poses/腕まげ2.cvp ]] && break; sleep 0.1; done
[[ ! -e $poses/腕まげ2.cvp ]] || fail "answering yes did not delete the pose"
[[ -z $(ls -A "$poses") ]] || fail "deleting one pose left $(ls -A "$poses")"
# The list, scrolled to its end, now ends with the heading: one band lower than before.
character_list "$out/kept-pose-manage-deleted.png"
((hy == listed_hy + 65)) || fail "the deleted pose is still listed (the heading at $hy, was $listed_hy)"

# A pose file from elsewhere: ﾌｧｲﾙ → ポーズファイルを開く… applies it, then offers to keep it.
xdotool key --window "$win" alt+f
sleep 0.7
xdotool key Down Down Down Down Down Down Return
# The file dialog: corvina's one window other than the main one.
dialog=$(find_window 10 --except "$win" --pid "$pid" --name .)
[[ -n $dialog ]] || fail "no dialog opens a pose file"
sleep 1
shot "$out/kept-pose-open-dialog.png"
# Its folder typed, then the one file in it clicked (which puts its name in the dialog's
# line) and opened with Return. The name is not typed: xdotool types Japanese by remapping
# a key for each character, and under load the program read some of them with the mapping
# of the next (the name came out as "手.cvp").
xdotool type --delay 20 "$work/shared/"
sleep 0.5
xdotool key Return
sleep 1
shot "$out/kept-pose-open-folder.png"
eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/DIALOG_/')"
# The folder's list fills in after a while: clicked until its row shows selected.
selected=
for i in $(seq 20); do
    xdotool mousemove $((DIALOG_X + 200)) $((DIALOG_Y + 75)) click 1
    sleep 0.3
    import -window root -crop "1x1+$((DIALOG_X + 250))+$((DIALOG_Y + 75))" "$work/row.png"
    selected=$(convert "$work/row.png" -format '%[fx:b - r > 0.2 ? 1 : 0]' info:)
    [[ $selected == 1 ]] && break
    sleep 0.5
done
shot "$out/kept-pose-open-selected.png"
[[ $selected == 1 ]] || fail "the pose file is not listed in its folder"
xdotool key Return
box=$(pose_box 10)
[[ -n $box ]] || { shot "$out/kept-pose-manage-failed.png"; fail "opening a pose file does not offer to keep it"; }
sleep 0.5
shot "$out/kept-pose-offer.png"
xdotool key Return
wait_file "$poses/手渡し.cvp"
wait_title 'demo\* - Moldravol.1'
save_scene
right_now=$(part "$work/demo.cvn" RFARM)
left_now=$(part "$work/demo.cvn" LFARM)
same "$left_now" "$left_posed" 2 10 || fail "the opened pose did not turn the left forearm: $left_now"
same "$right_now" "$right_rest" 2 10 || fail "the opened pose did not put the right forearm back: $right_now"
character_list "$out/kept-pose-manage-kept.png"
spread=$(first_thumbnail_spread "$out/kept-pose-manage-kept.png")
awk -v s="$spread" 'BEGIN { exit !(s > 20) }' || fail "the kept pose file is not listed ($spread)"
echo "screenshots: $out/kept-pose-menu-crop.png $out/kept-pose-rename.png $out/kept-pose-delete.png $out/kept-pose-offer.png"
