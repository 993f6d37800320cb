#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: install the Debian packages listed in deps/*.txt
# that are missing (so a second run is quick), then configure and build.
# Usage: scripts/setup.sh BUILD_DIR [--targets "TARGET..."] [cmake options...]
# Without --targets everything is built (tests and benchmarks included).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1; shift
targets=()
if [[ ${1:-} == --targets ]]; then
  read -r -a targets <<<"$2"
  shift 2
fi

wanted=$(cat "$root"/deps/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for pkg in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$build" "$@" >/dev/null
if ((${#targets[@]})); then
  cmake --build "$build" -j"$jobs" --target "${targets[@]}"
else
  cmake --build "$build" -j"$jobs"
fi
