#!/usr/bin/env bash
# A test that runs past its time-out ends, and so does everything it started:
# CTest runs a few tests of its own here, each through the suite's guard
# (tests/support/guard/TestGuard.cpp) as every test of the suite runs. One
# starts a child, one in a session of its own, one left by a double fork and
# one that ignores the polite signals, then sleeps past its 2-second time-out:
# CTest must say "Timeout" within seconds and none of the four may outlive
# it. The others pass, fail and crash, and CTest must still say so. A failed
# test's output starts with what failed and its last lines, ahead of its log;
# a timed-out one's output is kept in the file the guard named.
#   time_out_check.sh GUARD
set -euo pipefail
guard="$1"
work="$(mktemp -d)"
pids="$work/pids"
cleanup() {
  # What the guard failed to end, ended here by its own ids.
  if [ -s "$pids" ]; then
    while read -r pid; do kill -KILL "$pid" 2>/dev/null || true; done <"$pids"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/late.sh" <<'EOF'
#!/usr/bin/env bash
# Four processes of four kinds, their ids in $1, then a sleep past the time-out.
pids="$1"
echo "late: started its four"
sleep 600 & echo $! >>"$pids"
setsid bash -c 'echo $$ >>"$1"; exec sleep 600' _ "$pids" &
( bash -c 'echo $$ >>"$1"; exec sleep 600' _ "$pids" & ) &
bash -c 'trap "" TERM INT HUP; echo $$ >>"$1"; while :; do sleep 1; done' _ "$pids" &
sleep 600
EOF

cat >"$work/fails.sh" <<'EOF'
#!/usr/bin/env bash
# A long log, then a failure told as the test programs tell the guard.
for i in $(seq 1 300); do echo "log line $i"; done
echo "fails.cpp:7: why it failed" >>"$MARMOT_TEST_FAILURES"
exit 3
EOF

q() { printf '"%s" ' "$@"; }
cat >"$work/CTestTestfile.cmake" <<EOF
add_test(passes $(q "$guard" bash -c "exit 0"))
add_test(fails $(q "$guard" bash "$work/fails.sh"))
add_test(crashes $(q "$guard" bash -c 'kill -SEGV \$\$'))
add_test(late $(q "$guard" bash "$work/late.sh" "$pids"))
set_tests_properties(late PROPERTIES TIMEOUT 2)
EOF

start=$(date +%s)
status=0
output="$(cd "$work" && timeout 120 ctest --output-on-failure -j4 2>&1)" || status=$?
took=$(( $(date +%s) - start ))

fail() {
  echo "time-out check: $1" >&2
  printf '%s\n' "$output" >&2
  exit 1
}
[ "$status" = 124 ] && fail "CTest itself did not end within 120 s"
for expected in 'passes \.+ +Passed' 'fails \.+\*\*\*Failed' 'crashes \.+\*\*\*Exception: SegFault' 'late \.+\*\*\*Timeout'; do
  grep -qE "$expected" <<<"$output" || fail "CTest's output has no line matching \"$expected\""
done
# The failure ahead of the 300 lines of log, and the log's last lines with it.
failed_at="$(grep -n 'why it failed' <<<"$output" | head -1 | cut -d: -f1)"
log_at="$(grep -n 'log line 1$' <<<"$output" | head -1 | cut -d: -f1)"
last_at="$(grep -n 'log line 300$' <<<"$output" | head -1 | cut -d: -f1)"
[ -n "$failed_at" ] && [ -n "$log_at" ] && [ "$failed_at" -lt "$log_at" ] ||
  fail "the failed test's output does not start with what failed"
[ -n "$last_at" ] && [ "$last_at" -lt "$log_at" ] || fail "the failed test's last lines do not come ahead of its log"
# The timed-out test's output stays in the file its first line names.
kept_late=""
while read -r file; do
  if [ -f "$file" ] && grep -q 'late: started its four' "$file"; then kept_late="$file"; fi
done < <(sed -n 's/^test-guard: the test.s output goes to \(.*\), shown here at its end$/\1/p' "$work/Testing/Temporary/LastTest.log")
[ -n "$kept_late" ] || fail "the timed-out test's output is not kept in the file the guard named"
rm -rf "$(dirname "$kept_late")"
# CTest ends a timed-out test at once; it took this long with a test's
# processes holding its output pipe.
[ "$took" -le 60 ] || fail "CTest took $took s to end a test with a 2-second time-out"

# Ended: no process, or one that waits only to be reaped.
alive() {
  local state
  state="$(sed -n 's/^[0-9]* (.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null || true)"
  [ -n "$state" ] && [ "$state" != Z ]
}
[ "$(wc -l <"$pids")" = 4 ] || fail "the late test started $(wc -l <"$pids") of its 4 processes"
left=()
for _ in $(seq 1 100); do
  left=()
  while read -r pid; do alive "$pid" && left+=("$pid"); done <"$pids"
  [ ${#left[@]} = 0 ] && break
  sleep 0.1
done
if [ ${#left[@]} != 0 ]; then
  ps -o pid,ppid,stat,args -p "$(IFS=,; echo "${left[*]}")" >&2 || true
  fail "${#left[@]} of the timed-out test's 4 processes outlived it"
fi
echo "time-out check: CTest ended the timed-out test and the 4 processes it started in $took s"
