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
# Each test is a short process that decodes images and draws label canvases:
# keeping the allocator from mapping and unmapping those buffers one by one
# saved 5–10 % of the tests' time when measured side by side.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:-glibc.malloc.mmap_threshold=268435456:glibc.malloc.trim_threshold=536870912:glibc.malloc.top_pad=67108864}"
cd "build/$PRESET"
ctest --output-on-failure -j "$JOBS" --timeout 300 "$@"
# CTest counts processes (a program's shards); count the test cases too.
grep -h '^\[  PASSED  \] [0-9]* test' Testing/Temporary/LastTest.log 2>/dev/null \
  | awk '{n += $4} END {if (n) print n " test cases passed"}' || true
