#!/usr/bin/env bash
# Installs what is missing, builds, and runs the client: in a window when a
# display is there, otherwise headless for a few seconds with a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BIN=build/${PRESET:-default}/linux/marmot-client
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BIN" "$@"
fi
mkdir -p build/screenshots
SHOT="$PWD/build/screenshots/client.png"
echo "run: no display found; running headless (SDL_VIDEODRIVER=offscreen)"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
  "$BIN" --frames 180 --screenshot "$SHOT" "$@"
echo "run: screenshot of the last frame written to $SHOT"
