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
# A control whose click asks the game's server for something is
# double-clicked (tools/walk/SweepDoubleClicks.h): its line is followed by
# one whose effect reads "double click: N requests (first click F, second
# S …), cost …" (verdict double; expected, when the sweep's list of expected
# double clicks names it; finding, when it costs something and its second
# click, made 60 ms of scripted time after the first, once a fast server's
# answer was read, asked again). The screen check judges the popups road's
# screens, which no walk photographs, as the road brought them, and each
# popup a tap opened for its veil and for controls its views never show: a
# line per finding, its effect "screen check: …", verdict finding. The
# summary counts the controls tried and the requests per double click, and
# lists them.
# With TAP_SWEEP_RESULTS set to a folder, a copy of the results goes there as
# ROAD-FIRST.tsv. A failing stretch keeps its folder (each walk's log, the
# client's log and screenshots, the world's data folder) and names it, with
# any sanitizer report of its processes.
set -euo pipefail
build="$1"
road="$2"
stretch="$3"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
. "$root/tests/run/keep_folder.sh"
keep_folder "tap sweep" "$work"
results="${4:-$work/results.tsv}"
: >"$results"

road_env=()
road_args=()
case "$road" in
  guest) ;;
  channel) road_env=(RUN_CHANNEL=publisher) ;;
  guide) road_env=(RUN_GUIDE=1) ;;
  # The mount talents' priced buttons ask the world only with ingots in
  # hand: the road takes them from the run's top-up (RUN_TOP_UP).
  popups) road_env=(RUN_TOP_UP=100000); road_args=(--road popups) ;;
  *) echo "tap sweep: no road \"$road\" (guest, channel, guide or popups)" >&2; exit 2 ;;
esac

# fail MESSAGE: the stretch fails, naming the logs of its last walk and any
# sanitizer report of the walks' processes (the client's, the world's).
fail() {
  echo "tap sweep: $road $stretch: $1" >&2
  echo "tap sweep: the last walk's logs: $work/run-$attempt.log (the run command), $work/walk-$attempt/client.log (the client), $work/data-$attempt/standin-world.log (the world)" >&2
  local reports
  reports="$(grep -H -E -A8 'ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:' \
    "$work"/walk-*/client.log "$work"/data-*/standin-world.log 2>/dev/null | head -40 || true)"
  if [ -n "$reports" ]; then
    echo "tap sweep: sanitizer reports:" >&2
    echo "$reports" >&2
  fi
  exit 1
}

resume=()
attempt=0
for attempt in $(seq 1 60); do
  shots="$work/walk-$attempt"
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY RUN_SKIP_BUILD=1 RUN_BUILD_DIR="$build" RUN_SHOTS="$shots" \
    RUN_DATA_DIR="$work/data-$attempt" ${road_env[@]+"${road_env[@]}"} \
    bash "$root/scripts/run.sh" ${road_args[@]+"${road_args[@]}"} --sweep "$stretch" \
    --sweep-results "$results" ${resume[@]+"${resume[@]}"} >"$work/run-$attempt.log" 2>&1 || status=$?
  # A report of any of the walk's processes fails the stretch, whatever the
  # walk's status (the run command fails it too; this holds if it did not).
  if grep -q -E 'ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:' \
    "$shots/client.log" "$work/data-$attempt/standin-world.log" 2>/dev/null; then
    fail "a sanitizer report (the walk ended with status $status)"
  fi
  case "$status" in
    0) break ;;
    3)
      next="$(sed -n 's/^sweep: resume //p' "$shots/client.log" | tail -1)"
      if [ -z "$next" ]; then
        cat "$shots/client.log" >&2
        fail "the walk asked for a fresh walk without saying where"
      fi
      resume=(--sweep-resume "$next")
      ;;
    *)
      grep -E '^(walk|sweep: [^a-z]|sweep: [a-z0-9-]*:|run):' "$shots/client.log" >&2 || cat "$work/run-$attempt.log" >&2
      fail "the walk failed ($status)"
      ;;
  esac
done
if [ "$status" != 0 ]; then
  fail "not finished after 60 walks"
fi

if [ -n "${TAP_SWEEP_RESULTS:-}" ]; then
  mkdir -p "$TAP_SWEEP_RESULTS"
  cp "$results" "$TAP_SWEEP_RESULTS/$road-${stretch%%:*}.tsv"
fi
controls="$(awk -F'\t' '$5 !~ /^(double click|screen check):/' "$results" | wc -l)"
if [ "$controls" = 0 ]; then
  fail "no control was tapped"
fi
# The summary: what the taps did, the boxes answered and the lists behind a
# button swept, what was gone and what the exceptions excused; then the
# double clicks.
summary="$(awk -F'\t' '
  $5 ~ /^double click:/ { next }
  $5 ~ /^screen check:/ { checked++; next }
  { n++ }
  $6 == "ok" { ok++ }
  $3 ~ /\./ && $4 ~ / > MessageBox\// { boxes++ }
  $3 ~ /\./ && $4 !~ / > MessageBox\// { lists++ }
  $6 == "shared" { shared++ }
  $6 == "exception" { excused++ }
  $6 == "gone" { gone++ }
  $6 == "finding" { findings++ }
  END { printf "%d controls: %d did something, %d box buttons answered, %d controls of lists behind a button, %d bar buttons shared, %d listed exceptions, %d gone for a listed reason, %d findings (%d of the screen check)", n, ok, boxes, lists, shared, excused, gone, findings, checked }' "$results")"
doubles="$(awk -F'\t' '
  $5 ~ /^double click:/ {
    tried++
    split($5, words, " "); per[words[3]]++
    if ($5 !~ /costs nothing/) costly++
    line[tried] = sprintf("  %s %s %s: %s [%s]", $2, $3, $4, substr($5, 15), $6)
  }
  END {
    printf "double clicks: %d controls asked for something with their first click (%d of them cost something); requests per double click:", tried, costly
    if (tried == 0) printf " none"
    for (k in per) printf " %s x%d", k, per[k]
    printf "\n"
    for (i = 1; i <= tried; i++) print line[i]
  }' "$results")"
findings="$(awk -F'\t' '$6 == "finding"' "$results")"
if [ -n "$findings" ]; then
  echo "tap sweep: $road $stretch: $summary" >&2
  echo "tap sweep: $doubles" >&2
  echo "tap sweep: controls that did nothing, were gone, were out of a player's reach or asked twice (add one to the sweep's exceptions only with its screens and its design's reason), and what the screen check found on the popups road's screens and on popups the taps opened:" >&2
  printf '%s\n' "$findings" >&2
  fail "findings"
fi
passed=1
echo "tap sweep: $road $stretch: $summary"
echo "tap sweep: $doubles"
