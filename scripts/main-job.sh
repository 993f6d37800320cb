#!/usr/bin/env bash
# The main job that exists so far: build the demo archive and list it.
set -euo pipefail
build=$1
bin="$build/bin"
if [[ -x "$bin/corvina-vd" && -d "$bin/demo/disk1" ]]; then
  "$bin/corvina-vd" build "$bin/demo/disk1" "$bin" disk1
  "$bin/corvina-vd" list "$bin/disk1.vd"
else
  echo "Built. The archive tool is not there yet."
fi
