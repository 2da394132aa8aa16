#!/usr/bin/env bash
# Installs what is missing, builds Velmor and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DVELMOR_BUILD_TESTS=OFF -DVELMOR_BUILD_BENCH=OFF
if [ ! -x build/release/app/velmor ]; then
  echo "The simulator window is not built yet: only the model and its tests exist so far." >&2
  exit 1
fi
exec build/release/app/velmor
