#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. --sanitize builds and runs the
# tests with the address and undefined-behaviour sanitizers.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
build="$root/build"
opts=()
if [[ ${1:-} == --sanitize ]]; then
  build="$root/build-sanitize"
  opts=(-DCORVINA_SANITIZE=ON -DCORVINA_BENCH=OFF)
fi
"$root/scripts/setup.sh" "$build" "${opts[@]}"
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$build" --output-on-failure -j"$jobs"
