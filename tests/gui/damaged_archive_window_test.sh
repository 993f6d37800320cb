#!/usr/bin/env bash
# corvina on a damaged archive in a real X server (Xvfb): disk1.vd cut short and its folder
# gone. A good scene is opened: the user is asked once for disk 1 (by that name) and, after
# Cancel, nothing more; the scene comes back marked modified, and Ctrl+S asks before it
# would overwrite the file: Cancel leaves the file as it was. Screenshots of the prompt and
# of the question are left in OUT_DIR.
#   damaged_archive_window_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" damaged_archive_window_test "$@"

# The other windows of corvina that are shown now (message boxes, dialogs).
others() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$win" || true; }
# Waits for a window of that exact title and prints its id.
wait_for() {
    local id
    find_window 30 --name "^$1\$" > /dev/null
    sleep 0.5  # a box may be made again as it settles
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1) || true
    [[ -n $id ]] || id=$(find_window 5 --name "^$1\$")
    [[ -n $id ]] || fail "no window \"$1\" (shown: $(for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do xdotool getwindowname "$w"; done | tr '\n' '|'))"
    echo "$id"
}
# Gives a box the keyboard and presses a key in it.
answer() {
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool key "$2"
}

base=$work/base
mkdir "$base"
head -c $(( $(stat -c %s "$bin/disk1.vd") / 2 )) "$bin/disk1.vd" > "$base/disk1.vd"
cp "$bin/disk1.vdh" "$bin/disk2.vd" "$bin/disk2.vdh" "$base/"
ln -s "$bin/TEXTURE" "$base/TEXTURE"
ln -s "$bin/BACKGROUND" "$base/BACKGROUND"
printf 'gone1/|gone2/|\r\nTEXTURE/|BACKGROUND/|\r\n' > "$base/drive.dat"
cp "$bin/demo.cvn" "$work/demo.cvn"
cp "$work/demo.cvn" "$work/demo-before.cvn"

CORVINA_HOME=$base "$bin/corvina" "$work/demo.cvn" > "$work/corvina.log" 2>&1 &
pid=$!
win=
# At start the damaged volume is reported once.
damaged=$(wait_for 'データファイル異常')
answer "$damaged" Return

# Opening the scene: the prompt for disk 1, then, once cancelled, nothing more.
prompt=$(wait_for 'Corvina')
sleep 2  # the splash goes after 1.5 s
import -window root "$out/corvina-damaged-prompt.png"
win=$(find_window 30 --name 'Moldravol.1')
[[ -n $win ]] || fail "no main window"
answer "$prompt" Escape
for i in $(seq 100); do [[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] && break; sleep 0.1; done
[[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] ||
    fail "the scene with parts missing is not marked modified: $(xdotool getwindowname "$win")"
sleep 1
shown=$(others)
[[ -z $shown ]] || fail "after Cancel more windows came: $(for w in $shown; do xdotool getwindowname "$w"; done | tr '\n' '|')"

# Ctrl+S asks before the file is overwritten; Cancel keeps it.
answer "$win" ctrl+s
question=$(wait_for '確認')
import -window root "$out/corvina-damaged-save-question.png"
answer "$question" Escape
sleep 1
cmp -s "$work/demo.cvn" "$work/demo-before.cvn" || fail "the scene file was overwritten without a yes"
[[ $(xdotool getwindowname "$win") == 'demo* - Moldravol.1' ]] || fail "the scene no longer shows modified after Cancel"
[[ -z $(others) ]] || fail "a window is left after the question"
kill "$pid"
wait "$pid" 2>/dev/null || true
cmp -s "$work/demo.cvn" "$work/demo-before.cvn" || fail "the scene file changed"
echo "screenshots: $out/corvina-damaged-prompt.png $out/corvina-damaged-save-question.png"
