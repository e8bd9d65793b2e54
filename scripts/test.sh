#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
# PRESET=asan runs the same tests under AddressSanitizer + UndefinedBehaviorSanitizer;
# MARMOT_JOBS sets the number of parallel build and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
PRESET="${PRESET:-default}"
JOBS="$(bash scripts/jobs.sh)"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
cd "build/$PRESET"
ctest --output-on-failure -j "$JOBS" --timeout 300 "$@"
