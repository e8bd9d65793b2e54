#!/usr/bin/env bash
# The run command without a display, on the binaries of a build: it must walk
# the client to the end of its road, write one PNG per screen and exit 0, and
# the world must answer every command the road sends; the same for the
# channel road of a channel-mode run (RUN_CHANNEL=publisher) and the guide
# road (RUN_GUIDE=1).
#   headless_walk_check.sh BUILD_DIR [guest|channel|guide]...
# Without roads it walks all three, one after the other; CTest walks each
# road as a test of its own, so they run side by side. The run command
# checks the world's end too (its status and a sanitizer's reports) and the
# client's log for a sanitizer's report, each failing the walk. A
# failing walk keeps its folder (screenshots, the client's log, the data
# folder with the world's log), so the logs its messages name are there.
set -euo pipefail
build="$1"
shift
roads=("$@")
[ ${#roads[@]} -gt 0 ] || roads=(guest channel guide)
root="$(cd "$(dirname "$0")/../.." && pwd)"
shots="$(mktemp -d)"
. "$root/tests/run/keep_folder.sh"
keep_folder "headless walk" "$shots"

# walk FOLDER [VARIABLE=VALUE...]: the run command's headless walk into FOLDER.
walk() {
  local folder="$1"
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY RUN_SKIP_BUILD=1 RUN_BUILD_DIR="$build" RUN_SHOTS="$folder" \
    "$@" bash "$root/scripts/run.sh"
}

# check FOLDER SHOT...: every screenshot is there and a PNG.
check() {
  local folder="$1"
  shift
  for shot in "$@"; do
    file="$folder/$shot.png"
    if [ ! -s "$file" ] || [ "$(head -c 4 "$file" | tail -c 3)" != "PNG" ]; then
      echo "headless walk: $file is missing or no PNG" >&2
      exit 1
    fi
  done
}

# unanswered FOLDER: no command of the walk whose data folder is FOLDER went
# without an answer of the world (the run's world marks them "(no reply)").
unanswered() {
  if grep -q ' (no reply)$' "$1/standin-world.log"; then
    echo "headless walk: the world did not answer:" >&2
    grep ' (no reply)$' "$1/standin-world.log" >&2
    exit 1
  fi
}

# Every screenshot of the guest road, in order; a new part of the road adds its line.
guest_road() {
  mkdir -p "$shots/guest-data"
  walk "$shots/guest" RUN_DATA_DIR="$shots/guest-data"
  expected=(
    01-logo 02-splash
    04-login-notices 05-login-screen 06-server-list 07-guest-sign-in 08-connect 09-hero-creation
    10-guide-skip 11-home 12-lineup 13-formation
    14-campaign 15-battle 16-settlement 17-bag
    18-chat 19-chat-player 20-mail-composer 21-friends 22-mail
    23-temple 24-temple-dialogue 25-temple-battle 26-temple-settlement 27-temple-award
    28-temple-ranking 29-temple-protectors
    30-month-card 31-vip-shop
    32-trials-demon-lords 33-trials-alchemy
    34-shop-draws 35-draw-card
    36-companions 37-companion-detail 38-companion-rank-up 39-companion-spirit-stones 40-companion-evolution
    41-companion-fusion 42-companion-release
    43-equipment 44-equipment-detail 45-magic-items 46-magic-item-detail 47-mounts 48-mount-detail
    49-top-up 50-vip-privileges 51-player-info 52-rename 53-settings 54-gift-code 55-gift-code-award
    56-collection-book 57-goals
    58-shop-sale 59-shop-items 60-shop-gift-packs
    61-arena 62-arena-exchange 63-arena-awards
    64-events-top-up-awards 65-events-collection-goals 66-events-accumulated-top-up 67-events-treasure-exchange
    68-events-accumulated-spending 69-events-treasure-bowl
    70-adventure-sign-in 71-adventure-peach 72-adventure-worship 73-adventure-level-awards 74-adventure-newcomer-awards
    75-trials-tower 76-trials-debate 77-trials-ranked-event
    78-level-award-item
    79-lineup-replace-list 80-goal-detail 81-announcements 82-six-path-player
  )
  check "$shots/guest" "${expected[@]}"
  unanswered "$shots/guest-data"
}

# The channel road of a channel-mode run.
channel_road() {
  mkdir -p "$shots/channel-data"
  walk "$shots/channel" RUN_CHANNEL=publisher RUN_DATA_DIR="$shots/channel-data"
  channel=(
    01-logo 02-channel-sign-in 03-real-name 04-notice 05-sub-accounts 06-channel-signed-in 07-channel-notices
    08-channel-login-screen 09-hero-creation 10-guide-skip 11-home
  )
  check "$shots/channel" "${channel[@]}"
  unanswered "$shots/channel-data"
  # A second walk on the kept folder: the publisher's remembered account
  # would sign in by itself, a road the walk does not take. The run stops
  # before its world starts and says why, the folder left as it was.
  local started out status=0
  started="$(date +%s)"
  out="$(walk "$shots/channel-again" RUN_CHANNEL=publisher RUN_DATA_DIR="$shots/channel-data" 2>&1)" || status=$?
  if [ "$status" = 0 ] || ! grep -q "holds an earlier run's client settings" <<<"$out" ||
    [ $(($(date +%s) - started)) -gt 20 ] || [ -e "$shots/channel-again/client.log" ] ||
    [ -e "$shots/channel-data/standin-world.log.1" ]; then
    echo "headless walk: a second channel walk on its kept folder (status $status, $(($(date +%s) - started)) s) did not stop at once naming why:" >&2
    echo "$out" | tail -5 >&2
    exit 1
  fi
}

# The guide road of a world that offers no skip of the guide.
guide_road() {
  mkdir -p "$shots/guide-data"
  walk "$shots/guide" RUN_GUIDE=1 RUN_DATA_DIR="$shots/guide-data"
  guide=(
    01-logo 02-splash
    04-login-notices 05-login-screen 06-server-list 07-guest-sign-in 08-connect 09-hero-creation
    10-opening-comic 11-after-comic
    12-guide-step-0 13-guide-step-1 14-guide-step-2 15-guide-step-3 16-guide-step-4 17-guide-step-5
    18-guide-step-6 19-guide-step-7 20-guide-step-8 21-guide-step-9 22-guide-step-10 23-guide-step-11
    24-guide-step-12 25-guide-step-13 26-after-guide
  )
  check "$shots/guide" "${guide[@]}"
  unanswered "$shots/guide-data"
  # The guide answers every command itself: after the hero is made the world
  # hears nothing until the last step stores the finished guide (in the
  # background) and asks for the first campaign level.
  after_hero="$(sed -n '/CreateCharacter/,$p' "$shots/guide-data/standin-world.log" |
    sed -n 's/^connection [0-9]*: //p' | sed 's/ (no reply)$//' | tail -n +2)"
  if [ "$after_hero" != "$(printf '0 FinishUserGuide 11\n-1 AttackLevel 50001')" ]; then
    echo "headless walk: the guide road sent, after the hero was made:" >&2
    echo "$after_hero" >&2
    exit 1
  fi
}

for road in "${roads[@]}"; do
  case "$road" in
    guest) guest_road ;;
    channel) channel_road ;;
    guide) guide_road ;;
    *) echo "headless walk: no road \"$road\" (guest, channel or guide)" >&2; exit 2 ;;
  esac
done
passed=1
echo "headless walk: every screenshot written on the road(s) ${roads[*]}"
