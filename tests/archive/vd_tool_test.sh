#!/usr/bin/env bash
# The archive tool end to end: build the sample folder, list, verify, extract every file
# back and compare; damaged input and bad usage give non-zero exit codes.
set -euo pipefail
vd=$1
sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$vd" build "$sample" "$work/out" disk1 > /dev/null 2>&1
"$vd" list "$work/out/disk1.vd" > "$work/list.txt"
"$vd" verify "$work/out/disk1.vd" > /dev/null
count=0
while IFS= read -r -d '' file; do
  rel=${file#"$sample"/}
  "$vd" extract "$work/out/disk1.vd" "${rel//\//\\}" "$work/x"
  cmp "$file" "$work/x"
  count=$((count + 1))
done < <(find "$sample" -type f -print0)
grep -q "^$count entries" <(tail -n1 "$work/list.txt")

expect_fail() {
  local want=$1; shift
  set +e; "$@" > /dev/null 2>&1; local rc=$?; set -e
  if [[ $rc -ne $want ]]; then echo "expected exit $want, got $rc: $*"; exit 1; fi
}
expect_fail 1 "$vd" extract "$work/out/disk1.vd" 'NO\SUCH.X'
expect_fail 1 "$vd" list "$work/missing.vd"
expect_fail 2 "$vd" build "$sample"
expect_fail 2 "$vd" frobnicate
expect_fail 1 "$vd" build "$work/no-such-folder" "$work/out" disk2
# Bytes overwritten inside a compressed entry's code stream: verify reports it.
size=$(stat -c %s "$work/out/disk1.vd")
stored=$(tail -n1 "$work/list.txt" | awk '{print $3}')
read -r offset _ < <(awk '$3 == "yes" {print $1, $2; exit}' "$work/list.txt")
printf '\xff\xff\xff\xff' | dd of="$work/out/disk1.vd" bs=1 seek=$((size - stored + offset + 12)) conv=notrunc status=none
expect_fail 1 "$vd" verify "$work/out/disk1.vd"
echo "ok: $count entries round-tripped"
