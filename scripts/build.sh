#!/usr/bin/env bash
# Installs what is missing, then configures and builds. PRESET=asan for the sanitizer build;
# MARMOT_JOBS sets the number of parallel build jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
PRESET="${PRESET:-default}"
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET" -j "$(bash scripts/jobs.sh)" "$@"
