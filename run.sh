#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main job on the demo data.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
# Only what the main job runs: the tests and benchmarks wait for ./test.sh.
"$root/scripts/setup.sh" "$root/build" --targets "corvina snapview corvina-render corvina-vd corvina-demo corvina-demo-scene corvina-icons"
exec "$root/scripts/main-job.sh" "$root/build"
