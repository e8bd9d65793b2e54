#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless. Extra
# arguments go to ctest; a selection of them that matches no test fails.
# PRESET=asan runs the same tests under AddressSanitizer + UndefinedBehaviorSanitizer;
# MARMOT_JOBS sets the number of parallel build jobs (default: every core); the
# tests run half as many again.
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
# A selection that matches nothing would let CTest run nothing and pass.
if [ $# -gt 0 ]; then
  listed="$(ctest -N "$@" 2>&1)" || { printf '%s\n' "$listed" >&2; exit 1; }
  if [[ "$listed" =~ Total\ Tests:\ 0([^0-9]|$) ]]; then
    echo "test: no test matches $*" >&2
    echo "test: CTest names its tests after the test programs (test_marmot_scheduler.0, ...; ctest -N lists them), and -R is case-sensitive" >&2
    exit 1
  fi
fi
# Many tests spend part of their time waiting on another process (the
# world, a page program, the window's pace): half as many tests again as
# jobs keeps the cores busy (on eight cores: 310 s against 355 s).
TEST_JOBS=$((JOBS * 3 / 2))
[ "$TEST_JOBS" -gt "$JOBS" ] || TEST_JOBS=$((JOBS + 1))
ctest --output-on-failure --no-tests=error -j "$TEST_JOBS" --timeout 300 "$@"
# CTest counts processes (a program's shards); count the test cases too.
grep -h '^\[  PASSED  \] [0-9]* test' Testing/Temporary/LastTest.log 2>/dev/null \
  | awk '{n += $4} END {if (n) print n " test cases passed"}' || true
