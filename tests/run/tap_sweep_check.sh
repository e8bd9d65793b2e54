#!/usr/bin/env bash
# The tap sweep of one stretch of a road: the run command's headless walk
# taps every control a player can tap on the road's screens FIRST to LAST,
# each from the screen as the road brought it (tools/walk/Sweep.h), and
# writes what each tap did. A control that did nothing fails the check unless
# the sweep's list of exceptions (tools/walk/Sweep.cpp) names it. A screen the
# walk cannot bring back is swept on by a fresh walk from where it stopped.
#   tap_sweep_check.sh BUILD_DIR ROAD FIRST:LAST [RESULTS]
# ROAD is guest, channel, guide or popups. RESULTS (default: a file in a
# temporary folder) receives one line per control: road, screen, number
# ("N", or "N.M" for the control M of the box or list that control N opened),
# control ("OPENER > CONTROL" for those), effect, verdict (ok; exception;
# shared: a button of the top or bottom bar, tapped on the stretch's first
# screen that shows it; gone: not on the screen when the sweep came back for
# it, for a listed reason; finding) and the exception's reason.
# With TAP_SWEEP_RESULTS set to a folder, a copy of the results goes there as
# ROAD-FIRST.tsv.
set -euo pipefail
build="$1"
road="$2"
stretch="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
results="${4:-$work/results.tsv}"
: >"$results"
root="$(cd "$(dirname "$0")/../.." && pwd)"

road_env=()
road_args=()
case "$road" in
  guest) ;;
  channel) road_env=(RUN_CHANNEL=publisher) ;;
  guide) road_env=(RUN_GUIDE=1) ;;
  popups) road_args=(--road popups) ;;
  *) echo "tap sweep: no road \"$road\" (guest, channel, guide or popups)" >&2; exit 2 ;;
esac

resume=()
for attempt in $(seq 1 60); do
  shots="$work/walk-$attempt"
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY RUN_SKIP_BUILD=1 RUN_BUILD_DIR="$build" RUN_SHOTS="$shots" \
    RUN_DATA_DIR="$work/data-$attempt" ${road_env[@]+"${road_env[@]}"} \
    bash "$root/scripts/run.sh" ${road_args[@]+"${road_args[@]}"} --sweep "$stretch" \
    --sweep-results "$results" ${resume[@]+"${resume[@]}"} >"$work/run-$attempt.log" 2>&1 || status=$?
  case "$status" in
    0) break ;;
    3)
      next="$(sed -n 's/^sweep: resume //p' "$shots/client.log" | tail -1)"
      if [ -z "$next" ]; then
        echo "tap sweep: the walk asked for a fresh walk without saying where" >&2
        cat "$shots/client.log" >&2
        exit 1
      fi
      resume=(--sweep-resume "$next")
      ;;
    *)
      echo "tap sweep: the walk failed ($status):" >&2
      grep -E '^(walk|sweep: [^a-z]|sweep: [a-z0-9-]*:|run):' "$shots/client.log" >&2 || cat "$work/run-$attempt.log" >&2
      exit 1
      ;;
  esac
done
if [ "$status" != 0 ]; then
  echo "tap sweep: $road $stretch: not finished after 60 walks" >&2
  exit 1
fi

if [ -n "${TAP_SWEEP_RESULTS:-}" ]; then
  mkdir -p "$TAP_SWEEP_RESULTS"
  cp "$results" "$TAP_SWEEP_RESULTS/$road-${stretch%%:*}.tsv"
fi
controls="$(wc -l <"$results")"
if [ "$controls" = 0 ]; then
  echo "tap sweep: no control was tapped on $road $stretch" >&2
  exit 1
fi
# The summary: what the taps did, the boxes answered and the lists behind a
# button swept, what was gone and what the exceptions excused.
summary="$(awk -F'\t' '
  { n++ }
  $6 == "ok" { ok++ }
  $3 ~ /\./ && $4 ~ / > MessageBox\// { boxes++ }
  $3 ~ /\./ && $4 !~ / > MessageBox\// { lists++ }
  $6 == "shared" { shared++ }
  $6 == "exception" { excused++ }
  $6 == "gone" { gone++ }
  $6 == "finding" { findings++ }
  END { printf "%d controls: %d did something, %d box buttons answered, %d controls of lists behind a button, %d bar buttons shared, %d listed exceptions, %d gone for a listed reason, %d findings", n, ok, boxes, lists, shared, excused, gone, findings }' "$results")"
findings="$(awk -F'\t' '$6 == "finding"' "$results")"
if [ -n "$findings" ]; then
  echo "tap sweep: $road $stretch: $summary" >&2
  echo "tap sweep: controls that did nothing or were gone (add one to the sweep's exceptions only with its screens and its design's reason):" >&2
  printf '%s\n' "$findings" >&2
  exit 1
fi
echo "tap sweep: $road $stretch: $summary"
