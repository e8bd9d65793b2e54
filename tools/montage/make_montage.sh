#!/usr/bin/env bash
# Makes the README's picture of the client from the headless walk's
# screenshots: eight screens of the guest road, a third of their size, on
# one sheet.
#   tools/montage/make_montage.sh [SHOTS_DIR [OUT.png]]
# SHOTS_DIR defaults to build/screenshots/walk (what `bash scripts/run.sh`
# writes without a display), OUT to docs/images/montage.png. The tool is
# built in RUN_BUILD_DIR (default build/default) when it is not there yet.
set -euo pipefail
cd "$(dirname "$0")/../.."
shots="${1:-build/screenshots/walk}"
out="${2:-docs/images/montage.png}"
build="${RUN_BUILD_DIR:-build/default}"

# Login, home, lineup, campaign, battle, chat, temple, shop draw.
screens=(05-login-screen 11-home 12-lineup 14-campaign 15-battle 18-chat 23-temple 34-shop-draws)

files=()
for screen in "${screens[@]}"; do
  file="$shots/$screen.png"
  if [ ! -s "$file" ]; then
    echo "make_montage: $file is missing; run the walk first (bash scripts/run.sh without a display)" >&2
    exit 1
  fi
  files+=("$file")
done

tool="$build/tools/montage/marmot-montage"
if [ ! -x "$tool" ]; then
  cmake --build "$build" --target marmot-montage -j "$(bash scripts/jobs.sh)"
fi
mkdir -p "$(dirname "$out")"
"$tool" -o "$out" --columns 4 --scale 3 "${files[@]}"
