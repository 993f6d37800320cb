#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main job on the demo data.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" "$root/build"
exec "$root/scripts/main-job.sh" "$root/build"
