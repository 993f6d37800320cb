#!/usr/bin/env bash
# Rendering from corvina's window in a real X server (Xvfb), with runtime and config folders
# of its own, driven from outside like a user: the render button pressed, the dialog
# filled in with the keyboard and accepted; the BMP written and snapview started on it,
# its window showing the picture pixel for pixel; then a PNG with a transparent background,
# its corners fully transparent and the figure opaque. Screenshots of the dialog and of
# snapview go to OUT_DIR.
#   real_window_render_test.sh BIN_DIR OUT_DIR      (run under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" real_window_render_test "$@"

cp "$bin/demo.cvn" "$work/demo.cvn"
read -r bx by < <("$bin/toolbar_probe" 32785)  # the render button
"$bin/corvina" "$work/demo.cvn" > "$work/corvina.log" 2>&1 &
pids+=($!)
win=$(find_window 60 --name 'demo - Moldravol.1')
[[ -n $win ]] || fail "no window"
sleep 3  # the splash goes after 1.5 s
eval "$(xdotool getwindowgeometry --shell "$win")"

# Presses the render button and fills the dialog in: the path typed into its field, the
# width typed (the height follows), the style chosen (steps down the list from the one shown,
# each a further Tab past the option list the style brings), the transparency box toggled
# when asked; Enter renders.
render() {
    local path=$1 transparent=$2 shot=$3 steps=${4:-0}
    # There is no window manager: a window that was just closed (snapview's, which opened
    # over the main window) can still be taking the click on a loaded machine. Bring the main
    # window up and press again until the dialog comes.
    local dialog= try
    for try in 1 2 3; do
        xdotool windowraise "$win" 2>/dev/null || true
        xdotool mousemove $((X + bx)) $((Y + by)) click 1
        dialog=$(find_window 15 --name '^レンダリング$')
        [[ -n $dialog ]] && break
    done
    [[ -n $dialog ]] || fail "no render dialog"
    sleep 0.5
    xdotool key Tab ctrl+a
    xdotool type --delay 20 "$path"
    xdotool key Tab ctrl+a
    xdotool type --delay 50 640
    # Height, size list, style list; then option list (when the style has one), turnaround,
    # ground shadow, antialiasing, smoothing, transparency.
    xdotool key Tab Tab Tab
    local i
    for ((i = 0; i < steps; i++)); do xdotool key Down; done
    (( steps > 0 )) && xdotool key Tab
    (( transparent )) && xdotool key Tab Tab Tab Tab Tab space
    sleep 0.3
    import -window "$dialog" "$out/$shot"
    xdotool key Return
}

# Waits for snapview's window on the picture (its caption is the full path) and checks that
# it shows the picture centred, pixel for pixel; prints the window id.
viewer_on() {
    local picture=$1 shot=$2 sv
    sv=$(find_window 60 --name "^${picture//./\\.}\$")
    [[ -n $sv ]] || fail "snapview did not show $picture"
    pids+=("$(xdotool getwindowpid "$sv")")
    sleep 1
    import -window "$sv" "$out/$shot"
    local w h
    read -r w h < <(identify -format '%w %h\n' "$out/$shot")
    convert "$out/$shot" -crop "640x480+$(((w - 640) / 2))+$(((h - 480) / 2))" +repage -alpha off "$work/shown.png"
    # A transparent picture shows over the window's white ground, its edges blended with
    # a rounding of Qt's own.
    convert "$picture" -background white -flatten -alpha off "$work/wanted.png"
    local diff
    diff=$(compare -metric AE -fuzz 2% "$work/shown.png" "$work/wanted.png" null: 2>&1 || true)
    [[ $diff == 0 ]] || fail "snapview shows $picture with $diff pixels differing"
    echo "$sv"
}

bmp=$work/figure.bmp
render "$bmp" 0 render-dialog.png
sv=$(viewer_on "$bmp" snapview-bmp.png)
[[ $(stat -c %s "$bmp") == $((54 + 1920 * 480)) ]] || fail "the BMP holds $(stat -c %s "$bmp") bytes"
[[ $(head -c 2 "$bmp") == BM ]] || fail "not a BMP"
kill "$(xdotool getwindowpid "$sv")"
# Until its window is gone: it lay over the render button.
for i in $(seq 100); do
    xdotool getwindowname "$sv" > /dev/null 2>&1 || break
    sleep 0.1
done

png=$work/figure.png
render "$png" 1 render-dialog-png.png
sv=$(viewer_on "$png" snapview-png.png)
[[ $(identify -format '%wx%h' "$png") == 640x480 ]] || fail "the PNG is $(identify -format '%wx%h' "$png")"
alpha() { convert "$png" -format "%[fx:int(255*p{$1,$2}.a+0.5)]" info:; }
for corner in "0 0" "639 0" "0 479" "639 479"; do
    [[ $(alpha $corner) == 0 ]] || fail "the corner $corner has alpha $(alpha $corner)"
done
# The figure stands in the middle: the pixels about the centre are fully covered.
opaque=$(convert "$png" -crop 20x20+310+230 -alpha extract -format '%[fx:minima*255]' info:)
[[ $opaque == 255 ]] || fail "the figure's middle has alpha down to $opaque"
kill "$(xdotool getwindowpid "$sv")"
for i in $(seq 100); do
    xdotool getwindowname "$sv" > /dev/null 2>&1 || break
    sleep 0.1
done

# Line art, chosen in the dialog: black lines on white (the transparency the PNG before kept
# turned off again), and snapview shows it.
line=$work/figure-line.png
render "$line" 1 render-dialog-line.png 1
viewer_on "$line" snapview-line.png > /dev/null
[[ $(identify -format '%wx%h' "$line") == 640x480 ]] || fail "the line art is $(identify -format '%wx%h' "$line")"
colour() { convert "$line" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
for corner in "0 0" "639 479"; do
    [[ $(colour $corner) == 255,255,255 ]] || fail "the line art's corner $corner is $(colour $corner)"
done
# Lines drawn, and no colour: every pixel grey, most of them the white paper.
dark=$(convert "$line" -alpha off -colorspace gray -threshold 50% -negate -format '%[fx:int(mean*w*h+0.5)]' info:)
(( dark > 200 )) || fail "the line art has $dark dark pixels"
saturated=$(convert "$line" -alpha off -colorspace HSL -channel G -separate -format '%[fx:maxima]' info:)
[[ $saturated == 0 ]] || fail "the line art holds colour (saturation up to $saturated)"
echo "screenshots: $out/render-dialog.png $out/snapview-bmp.png $out/render-dialog-png.png $out/snapview-png.png $out/render-dialog-line.png $out/snapview-line.png"
