#!/usr/bin/env bash
# One corvina per user, and no start left without a window or a word, in a real X server
# (Xvfb) driven like a user:
#  1. a render confirmed (transparent, with joint smoothing) and the window's close button
#     pressed at once: the render is finished and shown, then corvina ends; a start after
#     it shows a window within 5 s;
#  2. a second start naming a scene while corvina runs: the running window opens it, and
#     the second start ends at once with status 0 and a line saying so;
#  3. the same while the running scene has unsaved changes: the running window asks first.
# Screenshots go to OUT_DIR.
#   instance_window_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" instance_window_test "$@"

cp "$bin/demo.cvn" "$work/demo.cvn"
read -r bx by < <("$bin/toolbar_probe" 32785)  # the render button
alive() { kill -0 "$1" 2>/dev/null; }

# --- 1. Closed as the render starts.
"$bin/corvina" "$work/demo.cvn" > "$work/first.log" 2>&1 &
first=$!
pids+=("$first")
win=$(find_window 60 --name 'demo - Moldravol.1')
[[ -n $win ]] || fail "no window"
sleep 3  # the splash goes after 1.5 s
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + bx)) $((Y + by)) click 1
dialog=$(find_window 20 --name '^レンダリング$')
[[ -n $dialog ]] || fail "no render dialog"
sleep 0.5
picture=$work/large.png
xdotool key Tab ctrl+a
xdotool type --delay 20 "$picture"
xdotool key Tab ctrl+a
xdotool type --delay 50 2048
# Smoothing, then the transparent background (the tab order: height, sizes, style,
# turnaround, ground shadow, antialiasing, ...).
xdotool key Tab Tab Tab Tab Tab Tab Tab space Tab space
sleep 0.3
xdotool key Return
# Smoothing takes long: confirmed, and the close button pressed at once.
confirm=$(find_window 20 --name '^確認$')
[[ -n $confirm ]] || fail "no question before smoothing"
sleep 0.3
xdotool key Return
"$bin/wm_close" "$win"
# The render goes on to its end and its picture is shown.
sv=$(find_window 120 --name "^${picture//./\\.}\$")
[[ -n $sv ]] || fail "the render was not shown ($(cat "$work/first.log"))"
pids+=("$(xdotool getwindowpid "$sv")")
[[ $(identify -format '%wx%h' "$picture") == 2048x1536 ]] || fail "the picture is $(identify -format '%wx%h' "$picture")"
# Then corvina ends, as its close asked.
for _ in $(seq 100); do alive "$first" || break; sleep 0.1; done
if alive "$first"; then
    left=$( (xdotool search --onlyvisible --pid "$first" 2>/dev/null || true) | wc -l)
    fail "corvina still runs 10 s after its render, with $left visible windows"
fi
# A start after it has a window within 5 s.
start=$(date +%s%N)
"$bin/corvina" > "$work/second.log" 2>&1 &
second=$!
pids+=("$second")
win=$(find_window 5 --name 'Moldravol.1')
[[ -n $win ]] || fail "a start after the closed one showed no window in 5 s: $(cat "$work/second.log")"
echo "1. closed during the render's start: picture shown, corvina ended; the next start showed a window in $(( ($(date +%s%N) - start) / 1000000 )) ms"
sleep 2
import -window root "$out/instance-second-start.png"

# --- 2. A second start naming a scene: the running window opens it.
start=$(date +%s%N)
set +e
timeout 20 "$bin/corvina" "$work/demo.cvn" > "$work/third.out" 2> "$work/third.err"
rc=$?
set -e
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
(( rc == 0 )) || fail "the start handing a scene over ended with status $rc: $(cat "$work/third.err")"
(( elapsed < 5000 )) || fail "the start handing a scene over took $elapsed ms"
grep -q "already running" "$work/third.err" || fail "the start handing a scene over said nothing: $(cat "$work/third.err")"
opened=$(find_window 5 --name '^demo - Moldravol.1')
[[ -n $opened ]] || fail "the running window did not open the scene handed over"
alive "$second" || fail "the running corvina ended"
[[ $(xdotool getwindowpid "$opened") == "$second" ]] || fail "the scene opened in another process"
echo "2. a scene handed over in $elapsed ms and opened by the running window"
sleep 1
import -window root "$out/instance-scene-handed-over.png"

# --- 3. With unsaved changes the running window asks first. The head is selected in the
# tree and dragged (the caption gets its mark), then the scene is handed over again.
eval "$(xdotool getwindowgeometry --shell "$opened")"
xdotool mousemove $((X + 90)) $((Y + HEIGHT - 60)) click 1
xdotool key --window "$opened" Home Down Down Down Down Down Down Down
sleep 1
cx=$((X + WIDTH / 2)); cy=$((Y + HEIGHT / 2))
xdotool mousemove "$cx" "$cy" mousedown 1
for i in 1 2 3 4 5 6 7 8; do xdotool mousemove $((cx + 10 * i)) $((cy + 5 * i)); sleep 0.05; done
xdotool mouseup 1
for _ in $(seq 50); do [[ $(xdotool getwindowname "$opened") == 'demo* - Moldravol.1' ]] && break; sleep 0.1; done
[[ $(xdotool getwindowname "$opened") == 'demo* - Moldravol.1' ]] || fail "the drag did not mark the scene modified"
timeout 20 "$bin/corvina" "$work/demo.cvn" > /dev/null 2> "$work/fourth.err" || fail "the second hand-over failed: $(cat "$work/fourth.err")"
question=$(find_window 5 --except "$opened" --pid "$second")
[[ -n $question ]] || fail "the running window opened the scene over unsaved changes without asking"
sleep 0.5
import -window root "$out/instance-asks-first.png"
echo "3. with unsaved changes the running window asked first ($(xdotool getwindowname "$question")); screenshots in $out/instance-*.png"
