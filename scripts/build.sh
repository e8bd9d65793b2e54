#!/usr/bin/env bash
# Installs what is missing, then configures and builds. PRESET=asan for the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
PRESET="${PRESET:-default}"
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET" -j "$(nproc)" "$@"
