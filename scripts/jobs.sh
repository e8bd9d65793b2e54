#!/usr/bin/env bash
# Prints the job count for builds and test runs: MARMOT_JOBS when it is a
# positive whole number, otherwise the number of cores.
jobs="${MARMOT_JOBS:-}"
if [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "$jobs"
else
  [ -n "$jobs" ] && echo "MARMOT_JOBS=$jobs is not a positive whole number; using $(nproc)" >&2
  nproc
fi
