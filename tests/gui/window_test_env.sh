# Sourced by the window tests, first thing after their own "set -euo pipefail":
#   source "$(dirname "$0")/window_test_env.sh" TEST_NAME "$@"
# Sets bin and out from the test's arguments (BIN_DIR [OUT_DIR]), a scratch folder $work
# with runtime and config folders of the test's own (so a test neither meets another
# corvina's single-instance lock nor touches the user's settings), and fail(). On exit the
# programs the test started, $pid and those in pids, are ended and $work removed.
test_name=$1
bin=$2
out=${3:-}
work=$(mktemp -d)
pid=
pids=()
window_test_cleanup() {
    if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap window_test_cleanup EXIT
mkdir -m 700 "$work/run"
mkdir "$work/config"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
fail() { echo "$test_name: $*" >&2; exit 1; }
# The tests find windows by their Japanese captions and type Japanese, which needs a UTF-8
# locale that exists: where LANG names one not generated on the machine, Qt gives the X
# server captions xdotool cannot match. The windows' language is CORVINA_LANG's, not this.
export LC_ALL=C.UTF-8
# find_window SECONDS [--except ID] SEARCH_ARGS...: the first visible window xdotool's search
# finds with SEARCH_ARGS (other than ID), waiting up to SECONDS; prints nothing when none came.
# The search runs again and again rather than once with --sync: a window that goes while the
# search reads its name (the splash, a tooltip, a closing dialog) makes xdotool die of an X
# BadWindow error, and with it a single search.
find_window() {
    local seconds=$1 except= id
    shift
    if [[ ${1:-} == --except ]]; then except=$2; shift 2; fi
    local deadline=$((SECONDS + seconds))
    while :; do
        id=$(xdotool search --onlyvisible "$@" 2>/dev/null | grep -vx "${except:-none}" | head -1 || true)
        if [[ -n $id ]]; then echo "$id"; return 0; fi
        ((SECONDS < deadline)) || return 0
        sleep 0.1
    done
}
# open_demo_scene: corvina started on a copy of the demo scene ($work/demo.cvn), its window
# found and the splash gone; sets pid, win and the window's X, Y, WIDTH and HEIGHT.
open_demo_scene() {
    cp "$bin/demo.cvn" "$work/demo.cvn"
    "$bin/corvina" "$work/demo.cvn" > "$work/corvina.log" 2>&1 &
    pid=$!
    win=$(find_window 60 --name 'demo - Moldravol.1')
    [[ -n $win ]] || fail "no window"
    sleep 3  # the splash goes after 1.5 s
    eval "$(xdotool getwindowgeometry --shell "$win")"
}
# select_in_tree LABEL: the parts tree takes the keyboard, and typing an item's first
# letters selects it.
select_in_tree() {
    xdotool mousemove $((X + 90)) $((Y + HEIGHT - 60)) click 1
    xdotool key --window "$win" Home
    sleep 0.5
    xdotool type --delay 120 "$1"
    sleep 1  # a crowded machine may take a while to move the selection
}
# ctrl_drag_beside_figure DX DY: a Ctrl-drag that turns the selected body part at its joint,
# pressed on the view's background left of the figure (a press on the figure would take the
# part under it), ten steps of (DX, DY) pixels.
ctrl_drag_beside_figure() {
    cx=$((X + WIDTH / 4 + 20)); cy=$((Y + HEIGHT / 2))
    xdotool mousemove "$cx" "$cy"
    xdotool keydown ctrl
    xdotool mousedown 1
    for i in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove $((cx + $1 * i)) $((cy + $2 * i)); sleep 0.05; done
    xdotool mouseup 1
    xdotool keyup ctrl
}
