#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, "fuzz" preset: AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them. A target starts from its seeds in
# tests/fuzz/corpus/<name>/ and keeps what it finds in build/fuzz/corpus/<name>/.
#
#   scripts/fuzz.sh                     builds the targets and lists their names
#   scripts/fuzz.sh <name> [args...]    runs one (libFuzzer arguments, e.g. -max_total_time=60)
#   scripts/fuzz.sh --all <seconds> [name...]
#                                       runs every target (or only the named ones) for that long
#                                       (loading its corpus included), MARMOT_JOBS at a time, and
#                                       prints each one's executions, coverage, features, corpus
#                                       size and executions a second; exits non-zero when any
#                                       target found a fault (a crash, undefined behaviour, a leak,
#                                       2 GB of memory or one input running 25 s) or did not end by
#                                       its own time limit
#
# A target may write its own seeds on its first run into build/fuzz/seeds/<name>/
# (replies does: one valid body per message type, from the stand-in world).
# A fault leaves its input in build/fuzz/artifacts/<name>/ and, with --all, the
# run's output in build/fuzz/logs/<name>.log.
#
# FUZZ_SKIP_BUILD=1 runs what FUZZ_BUILD_DIR (default build/fuzz) holds as it
# is (the script's own check runs stand-in targets that way).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${FUZZ_BUILD_DIR:-build/fuzz}"
if [ -z "${FUZZ_SKIP_BUILD:-}" ]; then
  bash scripts/install-deps.sh
  for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
      apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang libclang-rt-14-dev; break; }
  done
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$(bash scripts/jobs.sh)" --target fuzz_targets
fi

export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0}"
targets=$(ls "$build/tests/" | sed -n 's/^fuzz_//p')

# run <name> [libFuzzer args...]
run() {
  local name="$1"; shift
  mkdir -p "$build/corpus/$name" "$build/artifacts/$name" "$build/seeds/$name"
  local seeds=("$build/seeds/$name")
  [ -d "tests/fuzz/corpus/$name" ] && seeds+=("tests/fuzz/corpus/$name")
  # A target that makes its own seeds (replies: one valid body per message
  # type, from the stand-in world) writes them there on its first run.
  MARMOT_FUZZ_SEED_DIR="$build/seeds/$name" \
  "${bound[@]}" "$build/tests/fuzz_$name" -artifact_prefix="$build/artifacts/$name/" "$@" \
    "$build/corpus/$name" "${seeds[@]}"
}
bound=()

# The figures of a finished run: its last status line ("#runs ... cov: ... ft: ... corp: ...").
figures() {
  local line
  line=$(grep -aE '^#[0-9]+' "$1" | tail -1)
  [ -n "$line" ] || { echo "no status line"; return; }
  echo "$line" | awk '{ runs = substr($1, 2); cov = "-"; ft = "-"; corp = "-"; eps = "-"
    for (i = 2; i < NF; i++) { if ($i == "cov:") cov = $(i + 1); if ($i == "ft:") ft = $(i + 1);
      if ($i == "corp:") corp = $(i + 1); if ($i == "exec/s:") eps = $(i + 1) }
    printf "%s executions, cov %s, ft %s, corpus %s, %s exec/s\n", runs, cov, ft, corp, eps }'
}

if [ $# -eq 0 ]; then
  echo "$targets"
  exit 0
fi

if [ "$1" = "--all" ]; then
  seconds="${2:-60}"
  [[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/fuzz.sh --all <seconds> [name...]" >&2; exit 2; }
  shift $(( $# < 2 ? $# : 2 ))
  if [ $# -gt 0 ]; then
    for name in "$@"; do
      [ -x "$build/tests/fuzz_$name" ] || { echo "no fuzz target \"$name\"; targets: $(echo $targets)" >&2; exit 2; }
    done
    targets="$*"
  fi
  jobs="$(bash scripts/jobs.sh)"
  mkdir -p "$build/logs"
  for name in $targets; do rm -f "$build/logs/$name.log" "$build/logs/$name.fault"; done
  echo "fuzzing $(echo $targets | wc -w) targets for $seconds s each, $jobs at a time"
  running=0
  # Each run ends by its own time limit: libFuzzer then exits as a program
  # does, so what the target does at its exit runs (its scratch folders
  # removed, its world stopped), and so does the sanitizer's leak check. It
  # looks at the limit between inputs once its corpus is loaded, so the end
  # may come up to an input's bound (25 s) late, and later still for a
  # corpus that takes longer than the limit to load. The interrupt comes
  # only past a margin for all that, for a target that hangs; libFuzzer ends
  # on it at once (exit code 72), nothing cleaned up, and it is a fault.
  margin=$((60 + seconds / 2))
  bound=(timeout --preserve-status -s INT -k 30 "$((seconds + margin))")
  for name in $targets; do
    # One input that runs for 25 s is a hang: a fault like a crash.
    ( status=0
      run "$name" -max_total_time="$seconds" -timeout=25 -close_fd_mask=1 >"$build/logs/$name.log" 2>&1 ||
        status=$?
      if [ "$status" -eq 0 ]; then
        echo "$name: $(figures "$build/logs/$name.log")"
      else
        touch "$build/logs/$name.fault"
        if [ "$status" -eq 72 ]; then
          echo "$name: FAULT, still running $margin s past its time limit (a hang, or a corpus that takes that long to load), interrupted; see $build/logs/$name.log"
        else
          echo "$name: FAULT, see $build/logs/$name.log and $build/artifacts/$name/"
        fi
      fi ) &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
  done
  wait
  faults=$(for name in $targets; do [ -e "$build/logs/$name.fault" ] && echo -n "$name "; done || true)
  if [ -n "$faults" ]; then
    echo "faults found by: $faults"
    exit 1
  fi
  echo "no faults found"
  exit 0
fi

name="$1"; shift
[ -x "$build/tests/fuzz_$name" ] || { echo "no fuzz target \"$name\"; targets: $(echo $targets)" >&2; exit 2; }
run "$name" "$@"
