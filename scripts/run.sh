#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in world (game server,
# app and account services on 127.0.0.1) and runs the client against it: in
# a window when a display is there, otherwise headless along the scripted
# walk (tools/walk), one screenshot per screen. The world stops with the
# client.
#
# Environment: PRESET (build preset, default "default"); RUN_SKIP_BUILD=1
# uses the build as it is; RUN_BUILD_DIR overrides the build folder;
# RUN_SHOTS the folder of the walk's screenshots (default
# build/screenshots/walk); RUN_DATA_DIR the client's data folder (with a
# display default build/run-data, kept between runs, and the world kept in
# it too, standin-world.store, so every run continues the last one; headless
# a fresh folder and a fresh world, removed afterwards, so the walk always
# makes a first start);
# RUN_CHANNEL=publisher plays channel mode through the publisher's account
# client against a stand-in publisher service (account player / 123456);
# headless, the walk takes the channel road (screenshots by default in
# build/screenshots/walk-channel). RUN_GUIDE=1 makes a world that offers a
# new hero no skip of the new-player guide; headless, the walk takes the
# guide road (build/screenshots/walk-guide). RUN_DEBUG=1 shows the debug
# bundle's box of addresses over the login screen (off by default: a player
# sees the login screen itself). RUN_HERO_LEVEL=N makes a new hero start at
# level N and raises a kept hero below N to N (the trials' demon lords open
# at 30, the debate at 45). RUN_CLOCK_AT=HH:MM:SS starts the world's clock at
# that time of today (UTC, the world's days), or moves a kept world's clock
# on to the next such time, and lets it run, so a run plays through the
# world's midnight within minutes (regeneration and the new day reach the
# client as they come). RUN_GUIDE and the start kit are a new hero's; a kept
# hero plays on: remove the data folder to start afresh. RUN_TOP_UP=INGOTS
# (1 to 100000000) credits a hero who has had no top-up, once, when he first
# opens the top-up screen; a lever out of its range stops the run with the
# world's line saying which. RUN_LEVERS=1 opens the world's levers (its
# "World…" commands, such as "WorldMoveClock", sent by hand on a signed-in
# connection) in a window; the headless walk uses them and always opens them.
#
# One run per data folder: a second run on a folder another run uses (its
# world holds the store there) says which run and world hold it and stops
# before its world or client starts. The world's log of the last run is kept
# beside the new one, as standin-world.log.1.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${RUN_SKIP_BUILD:-}" ]; then
  bash scripts/build.sh
fi
B="${RUN_BUILD_DIR:-build/${PRESET:-default}}"
WORLD_BIN="$B/tools/standin-server/standin-server"

headless=1
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  headless=0
fi

WORLD_EXTRA=()
WALK_EXTRA=()
SHOTS_DEFAULT="$PWD/build/screenshots/walk"
case "${RUN_CHANNEL:-}" in
  "") ;;
  publisher)
    WORLD_EXTRA=(--publisher)
    WALK_EXTRA=(--road channel)
    SHOTS_DEFAULT="$PWD/build/screenshots/walk-channel" ;;
  *) echo "run: RUN_CHANNEL is \"publisher\" or unset" >&2; exit 2 ;;
esac
if [ -n "${RUN_GUIDE:-}" ]; then
  if [ -n "${RUN_CHANNEL:-}" ]; then
    echo "run: RUN_GUIDE and RUN_CHANNEL go one at a time" >&2
    exit 2
  fi
  WORLD_EXTRA=(--guide)
  WALK_EXTRA=(--road guide)
  SHOTS_DEFAULT="$PWD/build/screenshots/walk-guide"
fi
# The client buys nothing itself: the world credits these ingots once, when
# the hero first opens the top-up screen.
if [ -n "${RUN_TOP_UP:-}" ]; then
  WORLD_EXTRA+=(--top-up "$RUN_TOP_UP")
fi
if [ -n "${RUN_HERO_LEVEL:-}" ]; then
  WORLD_EXTRA+=(--hero-level "$RUN_HERO_LEVEL")
fi
if [ -n "${RUN_CLOCK_AT:-}" ]; then
  WORLD_EXTRA+=(--clock-at "$RUN_CLOCK_AT")
fi
# The walk raises its hero and moves the ranked event by the world's levers;
# a world in a window takes them only when asked.
if [ "$headless" = 1 ] || [ -n "${RUN_LEVERS:-}" ]; then
  WORLD_EXTRA+=(--levers)
fi

fresh=""
if [ -n "${RUN_DATA_DIR:-}" ]; then
  DATA="$RUN_DATA_DIR"
elif [ "$headless" = 1 ]; then
  fresh="$(mktemp -d)"
  DATA="$fresh"
else
  DATA="$PWD/build/run-data"
fi
mkdir -p "$DATA/Documents"
LOG="$DATA/standin-world.log"
CFG="$DATA/Documents/game.over.cfg"
STORE="$DATA/standin-world.store"
# The folder is this run's while it lasts: the lock goes with the last of
# the processes that inherit it (this shell, the world, the client), so a
# world left running still holds it. The lock file names who holds it.
RUN_LOCK="$DATA/standin-run.lock"
exec 9>>"$RUN_LOCK"
if ! flock -n 9; then
  echo "run: the data folder $DATA is in use by another run ($(cat "$RUN_LOCK" 2>/dev/null || true)), whose world holds $STORE; this run stops" >&2
  exit 1
fi
echo "run $$" >"$RUN_LOCK"
# The walk plays a first start against a world that keeps nothing: a folder
# that holds an earlier run's client settings (a guest, or the publisher's
# remembered account, which signs in by itself) would send the client down
# another road than the walk's, and the walk would wait on a screen that
# never comes. Said at once, the folder left as it is.
if [ "$headless" = 1 ]; then
  for kept in "$DATA/Documents/UserDefaults.plist" "$DATA/Caches/UserDefault.xml"; do
    if [ -e "$kept" ]; then
      echo "run: the headless walk plays a first start, but the data folder $DATA holds an earlier run's client settings ($kept: its guest or remembered account); name an empty or new folder in RUN_DATA_DIR, or leave it unset for a fresh one; this run stops" >&2
      exit 1
    fi
  done
fi
# The last run's world log stays, beside this run's.
if [ -e "$LOG" ]; then mv -f "$LOG" "$LOG.1"; fi
rm -f "$CFG"
# In a window the world lives on with the client's data folder, as a game
# server does; the walk starts afresh.
if [ "$headless" = 0 ]; then
  WORLD_EXTRA+=(--store "$STORE")
fi

"$WORLD_BIN" --port 0 --bundle "$B/res" --config-out "$CFG" ${WORLD_EXTRA[@]+"${WORLD_EXTRA[@]}"} >"$LOG" 2>&1 &
WORLD=$!
echo "run $$, world process $WORLD" >"$RUN_LOCK"
world_checked=""
# Whether the world runs (an ended world not yet waited for does not).
world_running() {
  [ -r "/proc/$WORLD/stat" ] && ! grep -q ') Z ' "/proc/$WORLD/stat" 2>/dev/null
}
# A fresh data folder goes at the end unless the run failed: then it stays, named.
keep_data() {
  if [ -n "$fresh" ]; then
    echo "run: the client's data folder is kept: $DATA" >&2
    fresh=""
  fi
}
# The first lines of a sanitizer's report (a leak, a memory error, undefined
# behaviour) in a process's log; nothing when it holds none.
sanitizer_report() {
  grep -E -A6 'ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:' "$1" 2>/dev/null | head -12 || true
}
# The world's own end: it stops cleanly on SIGTERM (status 0), so another
# status, or a sanitizer's report in its log, is a fault of the run, as the
# client's own would be. Prints the reason and returns 1; its log is kept.
check_world() {
  local status=0
  world_checked=1
  kill "$WORLD" 2>/dev/null || true
  # A minute for its end (a sanitizer's leak check at exit included); one
  # that does not end is ended and counts as a fault.
  for _ in $(seq 1 600); do
    world_running || break
    sleep 0.1
  done
  if world_running; then
    echo "run: the stand-in world did not end within a minute of SIGTERM" >&2
    kill -KILL "$WORLD" 2>/dev/null || true
  fi
  wait "$WORLD" 2>/dev/null || status=$?
  local report
  report="$(sanitizer_report "$LOG")"
  if [ "$status" = 0 ] && [ -z "$report" ]; then return 0; fi
  echo "run: the stand-in world ended with status $status${report:+, reporting:}" >&2
  [ -z "$report" ] || echo "$report" >&2
  echo "run: the stand-in world's log is $LOG (the next run keeps it as $LOG.1)" >&2
  keep_data  # the log stays
  return 1
}
stop_world() {
  local status=$?
  if [ -z "$world_checked" ] && ! check_world; then status=1; fi
  if [ -n "$fresh" ]; then rm -rf "$fresh"; fi
  exit "$status"
}
trap stop_world EXIT

# The world writes the client's settings once it listens; a minute is for a
# machine under heavy load, a world that fails to start says so at once.
for _ in $(seq 1 600); do
  if [ -s "$CFG" ] && grep -q '^netaddress=' "$CFG"; then break; fi
  if ! kill -0 "$WORLD" 2>/dev/null; then
    echo "run: the stand-in world did not start:" >&2
    cat "$LOG" >&2
    exit 1
  fi
  sleep 0.1
done
if ! grep -q '^netaddress=' "$CFG" 2>/dev/null; then
  echo "run: the stand-in world did not listen within a minute:" >&2
  cat "$LOG" >&2
  exit 1
fi
echo "run: stand-in world: $(head -1 "$LOG")"
if [ -n "${RUN_DEBUG:-}" ]; then
  echo "DebugBox=1" >>"$CFG"
fi

if [ "$headless" = 0 ]; then
  status=0
  MARMOT_DATA_DIR="$DATA" "$B/linux/marmot-client" "$@" || status=$?
  check_world || status=1
  exit "$status"
fi

SHOTS="${RUN_SHOTS:-$SHOTS_DEFAULT}"
mkdir -p "$SHOTS"
echo "run: no display found; walking the client headless (SDL_VIDEODRIVER=offscreen)"
status=0
MARMOT_DATA_DIR="$DATA" SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
  "$B/tools/walk/marmot-walk" --shots "$SHOTS" ${WALK_EXTRA[@]+"${WALK_EXTRA[@]}"} "$@" >"$SHOTS/client.log" 2>&1 || status=$?
grep '^walk:' "$SHOTS/client.log" || true
world=0
check_world || world=1
# The client's log holds the reports of the walk and of every process it
# started (the web pages' program writes there too).
client_report="$(sanitizer_report "$SHOTS/client.log")"
if [ -n "$client_report" ]; then
  echo "run: the client reported:" >&2
  echo "$client_report" >&2
  echo "run: the client's log is $SHOTS/client.log" >&2
fi
if [ "$status" != 0 ] || [ -n "$client_report" ]; then
  keep_data
fi
# A report, or a world that failed, fails the run whatever the walk's status:
# the sweep's "ask for a fresh walk" (3) included, which would otherwise
# start the next walk as if this one had passed.
if [ "$world" != 0 ] || [ -n "$client_report" ]; then
  [ "$status" = 0 ] || echo "run: the walk ended with status $status; the run fails all the same" >&2
  exit 1
fi
if [ "$status" != 0 ]; then
  echo "run: the walk failed ($status); the client's log is $SHOTS/client.log" >&2
  exit "$status"
fi
echo "run: screenshots written to $SHOTS"
