#!/usr/bin/env bash
# corvina-render end to end on the demo volumes: a sound run exits 0; a run that showed a
# message (here: a damaged volume) still writes its picture but exits 1; an output that
# cannot be written names the system's reason; bad usage exits 2.
set -euo pipefail
render=$1
demo=$2
handmade_pose=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # run EXPECTED_EXIT ARGS...: the output goes to $work/err
  local want=$1; shift
  set +e; "$render" "$@" > /dev/null 2> "$work/err"; local rc=$?; set -e
  if [[ $rc -ne $want ]]; then echo "expected exit $want, got $rc: $*"; cat "$work/err"; exit 1; fi
}
small=(--width 16 --height 12 --antialias 0 --base-dir "$demo")

run 0 "${small[@]}" --out "$work/sound.bmp" 'STD\std.OBJ'
test -s "$work/sound.bmp"

# disk1 damaged; its folder stands in for it, so the figure is whole, but the user was told.
base="$work/base"
mkdir "$base"
for f in "$demo"/*; do ln -s "$f" "$base/"; done
rm "$base/disk1.vd"
head -c 4096 "$demo/disk1.vd" > "$base/disk1.vd"
run 1 "${small[@]}" --base-dir "$base" --out "$work/damaged.bmp" 'STD\std.OBJ'
grep -q 'データファイル異常' "$work/err"
test -s "$work/damaged.bmp"

# An output that cannot be written: the reason, not only the rendering failure.
run 1 "${small[@]}" --out "$work/no/such/folder/x.bmp" 'STD\std.OBJ'
grep -q "$work/no/such/folder/x.bmp: No such file or directory" "$work/err"
mkdir "$work/folder.bmp"
run 1 "${small[@]}" --out "$work/folder.bmp" 'STD\std.OBJ'
grep -q "$work/folder.bmp: Is a directory" "$work/err"

# The styles: a legend beside the part colours and the depth map; a depth map is a PNG
# or nothing; values, bands, widths and views outside their lists are refused.
run 0 --width 80 --height 60 --base-dir "$demo" --style ids --out "$work/ids.png" 'STD\std.OBJ'
grep -q '^#[0-9A-F]\{6\}'$'\t''頭$' "$work/ids.ids.txt"
run 0 "${small[@]}" --style depth --field ortho --out "$work/depth.png" 'STD\std.OBJ'
grep -q '^nearest' "$work/depth.depth.txt"
run 0 "${small[@]}" --style toon --bands 4 --line-width 3 --ground-shadow 1 --turnaround 3 --out "$work/sheet.bmp" 'STD\walk.OBJ'
test -s "$work/sheet.bmp"
run 2 "${small[@]}" --style depth --out "$work/depth.bmp" 'STD\std.OBJ'
grep -q 'only a PNG' "$work/err"
test ! -e "$work/depth.bmp"
for bad in '--style sketch' '--values 4' '--bands 5' '--line-width 9' '--turnaround 5' '--ground-shadow 2'; do
  # shellcheck disable=SC2086
  run 2 "${small[@]}" $bad --out "$work/bad.png" 'STD\std.OBJ'
done

# A kept pose: saved from a posed scene and put on the same scene unposed, the picture is
# the posed scene's, byte for byte. The posed scene itself is a hand-made pose put on a base pose.
run 0 "${small[@]}" --pose "$handmade_pose" --save-scene "$work/posed.cvn" --out "$work/posed0.bmp" 'STD\std.OBJ'
run 0 "${small[@]}" --save-scene "$work/unposed.cvn" --out "$work/unposed.bmp" 'STD\std.OBJ'
run 0 "${small[@]}" --save-pose "$work/kept.cvp" --out "$work/posed.bmp" "$work/posed.cvn"
run 0 "${small[@]}" --pose "$work/kept.cvp" --out "$work/applied.bmp" "$work/unposed.cvn"
cmp "$work/posed.bmp" "$work/applied.bmp"
! cmp -s "$work/posed.bmp" "$work/unposed.bmp"
# The other character by label, then back: the standard figure posed as before.
run 0 "${small[@]}" --pose "$work/kept.cvp" --save-pose "$work/chibi.cvp" --out "$work/chibi.bmp" 'CHIBI\chibi.OBJ'
run 0 "${small[@]}" --pose "$work/chibi.cvp" --out "$work/back.bmp" "$work/unposed.cvn"
cmp "$work/posed.bmp" "$work/back.bmp"
# A damaged pose: named with its reason, and no picture of anything else.
head -c 18 "$work/kept.cvp" > "$work/cut.cvp"
run 1 "${small[@]}" --pose "$work/cut.cvp" --out "$work/cut.bmp" 'STD\std.OBJ'
grep -q "cut.cvp" "$work/err"
grep -q 'データが途中で切れています' "$work/err"
test ! -e "$work/cut.bmp"
# A pose folder that cannot be written: named with the system's reason.
touch "$work/file"
run 1 "${small[@]}" --save-pose "$work/file/pose.cvp" --out "$work/x.bmp" 'STD\std.OBJ'
grep -q "$work/file" "$work/err"

run 2 --width 0 'STD\std.OBJ'
run 2 --frobnicate 'STD\std.OBJ'
run 2
