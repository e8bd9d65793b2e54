#!/usr/bin/env bash
# The layout compiler refuses a node its parent cannot hold, with a message
# that names the file and the node; a bitmap-font label holding a sprite
# compiles.
#   unholdable_check.sh LAYOUTC FOLDER
set -euo pipefail
layoutc="$1"
folder="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# refused FILE MESSAGE: compiling FILE fails with MESSAGE and writes nothing.
refused() {
  local status=0
  "$layoutc" compile "$folder/$1" -o "$out/x.mmbi" 2>"$out/err" || status=$?
  if [ "$status" = 0 ] || [ -e "$out/x.mmbi" ] || ! grep -qF "$folder/$1: $2" "$out/err"; then
    echo "layoutc: $1 was not refused with \"$2\" (status $status):" >&2
    cat "$out/err" >&2
    exit 1
  fi
}
refused LabelHoldingANode.mmb.json \
  "root/0 (MMNode) under root (MMLabelBMFont): a bitmap-font label holds only sprites"
refused LabelSpriteHoldingANode.mmb.json \
  "root/0/0/0 (MMLayerColor) under root/0/0 (MMSprite): a sprite in the batch of the bitmap-font label root/0 holds only sprites"
"$layoutc" compile "$folder/LabelHoldingASprite.mmb.json" -o "$out/ok.mmbi"
echo "layoutc: refuses what a parent cannot hold"
