#!/usr/bin/env bash
# The main job that exists so far: build the demo archive from the sample entries and list it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
bin="$build/bin"
"$bin/corvina-vd" build "$root/data/sample" "$bin" disk1
"$bin/corvina-vd" list "$bin/disk1.vd"
"$bin/corvina-vd" verify "$bin/disk1.vd"
