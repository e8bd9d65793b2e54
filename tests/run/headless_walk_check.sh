#!/usr/bin/env bash
# The run command without a display, on the binaries of a build: it must walk
# the client to the end of its road, write one PNG per screen and exit 0.
#   headless_walk_check.sh BUILD_DIR
set -euo pipefail
build="$1"
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
root="$(cd "$(dirname "$0")/../.." && pwd)"
env -u DISPLAY -u WAYLAND_DISPLAY RUN_SKIP_BUILD=1 RUN_BUILD_DIR="$build" RUN_SHOTS="$shots" \
  bash "$root/scripts/run.sh"
# Every screenshot of the road, in order; a new road adds its line.
expected=(
  01-logo 02-splash 03-login
  04-login-notices 05-login-screen 06-server-list 07-guest-sign-in 08-connect 09-hero-creation
  10-guide-skip 11-home 12-lineup 13-formation
  14-campaign 15-battle 16-settlement 17-bag
)
for shot in "${expected[@]}"; do
  file="$shots/$shot.png"
  if [ ! -s "$file" ] || [ "$(head -c 4 "$file" | tail -c 3)" != "PNG" ]; then
    echo "headless walk: $file is missing or no PNG" >&2
    exit 1
  fi
done
echo "headless walk: every screenshot written"
