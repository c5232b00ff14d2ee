#!/usr/bin/env bash
# End-to-end check of the consent popup under Xvfb: a fresh player in a European time
# zone sees the popup and stays in the loading scene; a click on accept enters the
# game; the next start goes straight in.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}" ]]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "e2e-consent: no display and no Xvfb; skipped"
    exit 0
  fi
  exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" "$@"
fi
if ! command -v xdotool >/dev/null 2>&1; then
  echo "e2e-consent: xdotool is missing; skipped"
  exit 0
fi
# Xvfb machines have no sound card; the dummy driver keeps the log readable.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
bin=${TURNSTACK_BIN:-build/bin/turnstack}
out="${E2E_OUT:-build/e2e}"
mkdir -p "$out"
work=$(mktemp -d)
data="$work/data"
game_pid=""
cleanup() {
  if [[ -n "$game_pid" ]] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "e2e-consent: $*" >&2; [[ -f "$work/log" ]] && tail -20 "$work/log" >&2; exit 1; }

# Waits up to $2 seconds for the line $1 in the running game's log.
wait_for_line() {
  local line=$1 seconds=$2
  for ((i = 0; i < seconds * 10; i++)); do
    grep -q "$line" "$work/log" && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The accept button's centre in the default 540x960 window: the popup's card is
# centred and the button sits 480 canvas units (of 1920) below its middle.
accept_x=270
accept_y=720

# 1. A fresh start: the popup, photographed, holds the player in the loading scene
# until a click on accept enters the game.
"$bin" --time-zone CET --data-dir "$data" --screenshot "$out/consent-accepted.png" 2>"$work/log" &
game_pid=$!
wait_for_line "screen: consent popup shown" 30 || fail "no consent popup on a fresh start in CET"
window=$(xdotool search --sync --name Turnstack | head -1)
# The popup fades in; a moment later it is fully drawn.
sleep 1
python3 scripts/check_png.py --grab "$out/consent-popup.png"
grep -q "screen: gameplay shown" "$work/log" && fail "the game started before consent"
xdotool mousemove --window "$window" "$accept_x" "$accept_y" click 1
wait_for_line "### GDPR state changed to Accepted" 10 || fail "the click on accept did not accept"
wait_for_line "screen: gameplay shown" 30 || fail "the game scene did not open after accepting"
kill -TERM "$game_pid"
wait "$game_pid" || fail "the game did not stop cleanly"
game_pid=""
python3 scripts/check_png.py "$out/consent-accepted.png"

# 2. Accepted before: no popup, straight into the game.
"$bin" --time-zone CET --seconds 4 --data-dir "$data" 2>"$work/log" || fail "the third start failed"
grep -q "screen: consent popup shown" "$work/log" && fail "the popup came back after acceptance"
grep -q "screen: gameplay shown" "$work/log" || fail "the accepted player did not reach the game"
echo "e2e-consent: popup, accept and second start passed; screenshots in $out"
