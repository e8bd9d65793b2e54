#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one: scripts/fuzz.sh <name> [libFuzzer args]
# (e.g. scripts/fuzz.sh plist -max_total_time=60). Without a name, lists the targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang libclang-rt-14-dev; break; }
done
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(bash scripts/jobs.sh)"
if [ $# -eq 0 ]; then
  ls build/fuzz/tests/ | sed -n 's/^fuzz_//p'
  exit 0
fi
name="$1"; shift
mkdir -p "build/fuzz/corpus/$name"
exec "build/fuzz/tests/fuzz_$name" "build/fuzz/corpus/$name" "$@"
