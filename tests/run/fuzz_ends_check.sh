#!/usr/bin/env bash
# A bounded fuzzing run (scripts/fuzz.sh --all) ends each target by the
# target's own time limit, so that what the target does at its exit runs
# (its scratch folder removed, the leak check); only a target still running
# well past its limit is interrupted, and that is a fault. Checked over two
# stand-in targets that behave as libFuzzer does: each makes a scratch
# folder, looks at its limit between inputs and ends once more than that
# many seconds have passed, removing the folder; an interrupt ends it at
# once with status 72, the folder left. One of them never looks (a hang).
#   fuzz_ends_check.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/tests" "$work/scratch"

for name in ends hangs; do
  cat >"$work/build/tests/fuzz_$name" <<EOF
#!/usr/bin/env bash
limit=0
for arg in "\$@"; do
  case "\$arg" in -max_total_time=*) limit="\${arg#-max_total_time=}" ;; esac
done
scratch="\$(mktemp -d "\$STUB_SCRATCH/$name-XXXXXX")"
trap 'echo "==\$\$== libFuzzer: run interrupted; exiting"; exit 72' INT
start=\$(date +%s)
while [ "$name" = hangs ] || [ \$((\$(date +%s) - start)) -le "\$limit" ]; do sleep 0.1; done
printf '#42\tDONE   cov: 10 ft: 20 corp: 3/30b lim: 4 exec/s: 14 rss: 30Mb\n'
rm -rf "\$scratch"
EOF
  chmod +x "$work/build/tests/fuzz_$name"
done

failures=0
finding() {
  echo "fuzz ends: $1" >&2
  failures=$((failures + 1))
}

status=0
STUB_SCRATCH="$work/scratch" FUZZ_SKIP_BUILD=1 FUZZ_BUILD_DIR="$work/build" MARMOT_JOBS=2 \
  bash "$root/scripts/fuzz.sh" --all 1 ends hangs >"$work/out" 2>&1 || status=$?
[ "$status" = 1 ] || finding "the run with a hanging target ended with status $status, not 1"
grep -qF "ends: 42 executions, cov 10, ft 20, corpus 3/30b, 14 exec/s" "$work/out" ||
  finding "the target that ends by its limit was not reported with its figures"
grep -q "interrupted" "$work/build/logs/ends.log" && finding "the target that ends by its limit was interrupted"
[ -z "$(ls "$work/scratch" | grep '^ends-')" ] || finding "the target that ends by its limit left its scratch folder"
grep -qF "hangs: FAULT, still running 60 s past its time limit" "$work/out" ||
  finding "the hanging target was not reported as a fault"
grep -qF "faults found by: hangs" "$work/out" || finding "the run did not name the hanging target"

if [ "$failures" != 0 ]; then
  sed 's/^/  /' "$work/out" >&2
  echo "fuzz ends: $failures finding(s)" >&2
  exit 1
fi
echo "fuzz ends: the target ended by its own limit and cleaned up; the hanging one was interrupted as a fault"
