#!/usr/bin/env bash
# Installs what is missing, builds Velmor and starts the simulator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DVELMOR_BUILD_TESTS=OFF -DVELMOR_BUILD_BENCH=OFF
# The program finds its asset folder by walking up from build/release/app.
exec build/release/app/velmor
