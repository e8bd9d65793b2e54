#!/usr/bin/env bash
# A sanitizer's report of any process of a run fails the run, whatever status
# the walk ends with, and the run's logs stay: the run command (scripts/run.sh)
# and the tap sweep (tests/run/tap_sweep_check.sh) over stand-ins for the
# world and the walk, which report, end and ask for a fresh walk as told.
#   sanitizer_reports_check.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
. "$root/tests/run/keep_folder.sh"
keep_folder "sanitizer reports" "$work"

# The stand-in build: a world that writes the client's settings, runs until
# SIGTERM and then prints a leak report (STUB_WORLD_REPORT=1, or =once: on
# the first run only) and ends with STUB_WORLD_STATUS; a walk that prints a
# report of undefined behaviour (STUB_CLIENT_REPORT=1) and ends with
# STUB_WALK_STATUS, or with 3 and a resume line until it is resumed
# (STUB_WALK_STATUS=resume), writing one swept control when it ends with 0.
build="$work/build"
mkdir -p "$build/tools/standin-server" "$build/tools/walk" "$build/res"
cat >"$build/tools/standin-server/standin-server" <<'EOF'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do
  [ "$1" = --config-out ] && cfg="$2"
  shift
done
report="${STUB_WORLD_REPORT:-}"
if [ "$report" = once ]; then
  if [ -e "$STUB_STATE/reported" ]; then report=""; else touch "$STUB_STATE/reported"; fi
fi
end() {
  if [ -n "$report" ]; then
    echo "=================================================================" >&2
    echo "==4242==ERROR: LeakSanitizer: detected memory leaks" >&2
    echo "Direct leak of 48 byte(s) in 1 object(s) allocated from:" >&2
    echo "    #0 0x7f00 in operator new(unsigned long)" >&2
    echo "    #1 0x5500 in standin::WorldState::planted() tools/standin-server/WorldState.cpp:12" >&2
  fi
  exit "${STUB_WORLD_STATUS:-0}"
}
trap end TERM
echo "stand-in world listening on 127.0.0.1:1"
echo "netaddress=127.0.0.1:1" >"$cfg"
while :; do sleep 0.05; done
EOF
cat >"$build/tools/walk/marmot-walk" <<'EOF'
#!/usr/bin/env bash
results=""
resumed=""
while [ $# -gt 0 ]; do
  [ "$1" = --sweep-results ] && results="$2"
  [ "$1" = --sweep-resume ] && resumed=1
  shift
done
echo "walk: the stand-in walk"
if [ -n "${STUB_CLIENT_REPORT:-}" ]; then
  echo "Classes/ui/Stub.cpp:7:12: runtime error: signed integer overflow: 2147483647 + 1 cannot be represented in type 'int'"
  echo "    #0 0x5501 in Stub::layout() Classes/ui/Stub.cpp:7"
fi
status="${STUB_WALK_STATUS:-0}"
if [ "$status" = resume ]; then
  if [ -z "$resumed" ]; then
    echo "sweep: resume 11-home:2"
    exit 3
  fi
  status=0
fi
[ "$status" != 0 ] || [ -z "$results" ] || printf 'guest\t11-home\t2\tMMButton#2\topened a box\tok\t\n' >>"$results"
exit "$status"
EOF
chmod +x "$build/tools/standin-server/standin-server" "$build/tools/walk/marmot-walk"

failures=0
finding() {
  echo "sanitizer reports: $1" >&2
  failures=$((failures + 1))
}

# The run command: each case's variables, the status it must end with, and
# a line its output must hold ("" for none).
cases=(
  "STUB_WORLD_REPORT=1 STUB_WALK_STATUS=3|1|Direct leak of 48 byte(s)"
  "STUB_WORLD_REPORT=1 STUB_WORLD_STATUS=1 STUB_WALK_STATUS=3|1|ERROR: LeakSanitizer"
  "STUB_WORLD_REPORT=1 STUB_WALK_STATUS=0|1|standin::WorldState::planted()"
  "STUB_CLIENT_REPORT=1 STUB_WALK_STATUS=3|1|runtime error: signed integer overflow"
  "STUB_CLIENT_REPORT=1 STUB_WALK_STATUS=0|1|in Stub::layout()"
  "STUB_WALK_STATUS=3|3|"
  "STUB_WALK_STATUS=0|0|"
)
n=0
for entry in "${cases[@]}"; do
  n=$((n + 1))
  IFS='|' read -r vars expected line <<<"$entry"
  read -r -a assignments <<<"$vars"
  out="$work/run-$n.log"
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY RUN_SKIP_BUILD=1 RUN_BUILD_DIR="$build" RUN_SHOTS="$work/shots-$n" \
    "${assignments[@]}" bash "$root/scripts/run.sh" >"$out" 2>&1 || status=$?
  if [ "$status" != "$expected" ]; then
    finding "run command with $vars: status $status, not $expected:"
    sed 's/^/  /' "$out" >&2
  fi
  if [ -n "$line" ] && ! grep -qF "$line" "$out"; then
    finding "run command with $vars: the report's line \"$line\" is not in its output:"
    sed 's/^/  /' "$out" >&2
  fi
  # The data folder (the world's log) stays after a fault and goes after a pass.
  kept="$(sed -n 's/^run: the client.s data folder is kept: //p' "$out")"
  if [ "$expected" = 0 ]; then
    [ -z "$kept" ] || finding "run command with $vars: kept its data folder after passing"
  elif [ -z "$kept" ] || [ ! -d "$kept" ]; then
    finding "run command with $vars: no data folder kept"
  else
    if [ -n "$line" ] && [ "${vars#STUB_WORLD_REPORT}" != "$vars" ] && ! grep -qF "$line" "$kept/standin-world.log"; then
      finding "run command with $vars: the kept world's log lacks its report"
    fi
    rm -rf "$kept"
  fi
done

# A sweep stretch whose first walk asks for a fresh walk while the world
# reports a leak: the stretch fails at once, its folder (the logs) kept.
mkdir -p "$work/state"
status=0
STUB_STATE="$work/state" STUB_WORLD_REPORT=once STUB_WALK_STATUS=resume \
  bash "$root/tests/run/tap_sweep_check.sh" "$build" guest 11-home:17-bag >"$work/sweep.log" 2>&1 || status=$?
sweep_folder="$(sed -n 's/^tap sweep: kept for a look: //p' "$work/sweep.log")"
if [ "$status" = 0 ]; then
  finding "a sweep stretch with a planted world leak and a fresh walk passed:"
  sed 's/^/  /' "$work/sweep.log" >&2
elif [ -z "$sweep_folder" ] || ! grep -qF "ERROR: LeakSanitizer" "$sweep_folder/data-1/standin-world.log"; then
  finding "the failing sweep stretch did not keep the world's log with its report:"
  sed 's/^/  /' "$work/sweep.log" >&2
elif ! grep -qF "Direct leak of 48 byte(s)" "$work/sweep.log"; then
  finding "the failing sweep stretch did not print the report:"
  sed 's/^/  /' "$work/sweep.log" >&2
fi
[ -z "$sweep_folder" ] || rm -rf "$sweep_folder"

# The same stretch without the leak resumes and passes: the check fails only
# for the report.
rm -f "$work/state/reported"
status=0
STUB_STATE="$work/state" STUB_WALK_STATUS=resume \
  bash "$root/tests/run/tap_sweep_check.sh" "$build" guest 11-home:17-bag >"$work/sweep-clean.log" 2>&1 || status=$?
if [ "$status" != 0 ]; then
  finding "a clean sweep stretch with a fresh walk failed ($status):"
  sed 's/^/  /' "$work/sweep-clean.log" >&2
  sweep_folder="$(sed -n 's/^tap sweep: kept for a look: //p' "$work/sweep-clean.log")"
  [ -z "$sweep_folder" ] || rm -rf "$sweep_folder"
fi

if [ "$failures" != 0 ]; then
  echo "sanitizer reports: $failures finding(s)" >&2
  exit 1
fi
passed=1
echo "sanitizer reports: every report failed its run and kept its logs"
