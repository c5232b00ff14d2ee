#!/usr/bin/env bash
# End-to-end check of the real window under Xvfb.
#  1. The built-in player draws a game in progress (one screenshot).
#  2. A person's walk on a fresh data folder, driven with xdotool: tutorial, pause,
#     main menu, play, pause, resume, a loss, the continue offer declined, the chest,
#     game over, play again. Every step waits for the line the game logs when it gets
#     there, then photographs the display into $E2E_OUT/steps/NN-name.png.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v Xvfb >/dev/null 2>&1 && [[ -z "${DISPLAY:-}" ]]; then
  echo "e2e: no display and no Xvfb; skipped"
  exit 0
fi
if ! command -v xdotool >/dev/null 2>&1; then
  echo "e2e: xdotool is missing (scripts/setup-deps.sh installs it)" >&2
  exit 1
fi
# Xvfb machines have no sound card; the dummy driver keeps the log readable.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
out="${E2E_OUT:-build/e2e}"
steps="$out/steps"
rm -rf "$steps"
mkdir -p "$steps"
width=540
height=960
game="${E2E_GAME:-build/bin/turnstack}"
log="$out/walk.log"
scratch=$(mktemp -d)
xvfb_pid=
game_pid=

stop_game() {
  if [[ -n "$game_pid" ]] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  game_pid=
}

# The end of the walk: a terminated game saves and exits cleanly, so anything but 0
# (a crash while the scene tears down, say) fails the run.
stop_game_checked() {
  kill -TERM "$game_pid"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=
  [[ $status -eq 0 ]] || fail "the game exited with status $status when asked to stop"
}

cleanup() {
  stop_game
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display of our own: the window then fills it, so a grab of the root window is
# exactly the game's frame and window pixels are display pixels.
start_display() {
  local fifo="$scratch/display"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$fifo" >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local number
  if ! read -r -t 10 number <"$fifo"; then
    echo "e2e: Xvfb did not start" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$number"
}

fail() {
  echo "e2e: FAIL: $*" >&2
  echo "e2e: the game's screen lines so far:" >&2
  grep "screen: " "$log" >&2 || true
  echo "e2e: the last lines of $log:" >&2
  tail -n 20 "$log" >&2 || true
  exit 1
}

# The number of log lines seen so far: a step waits only for lines after its mark.
mark() { wc -l <"$log"; }

seen_since() {  # mark pattern
  tail -n +"$(($1 + 1))" "$log" | grep -qF -- "$2"
}

game_alive() {
  [[ -n "$game_pid" ]] && kill -0 "$game_pid" 2>/dev/null
}

# The mark of the first line after the mark that holds the pattern.
mark_of() {  # mark pattern
  local offset
  offset=$(tail -n +"$(($1 + 1))" "$log" | grep -nF -m 1 -- "$2" | cut -d: -f1)
  [[ -n "$offset" ]] || fail "no \"$2\" in the log"
  echo $(($1 + offset))
}

# Waits for a screen line after the mark, polling the log; fails after the timeout.
wait_for() {  # mark pattern seconds
  local deadline=$((SECONDS + $3))
  until seen_since "$1" "$2"; do
    game_alive || fail "the game stopped before \"$2\""
    ((SECONDS < deadline)) || fail "no \"$2\" within $3 s"
    sleep 0.1
  done
}

# Repeats an action until its answer is logged: a press made while a screen is still
# animating in is ignored by the game, the way a person's would be.
repeat_until() {  # pattern seconds every command...
  local pattern=$1 seconds=$2 every=$3
  shift 3
  local from
  from=$(mark)
  local deadline=$((SECONDS + seconds))
  while true; do
    "$@"
    local next=$((SECONDS + every))
    while ((SECONDS < next)); do
      seen_since "$from" "$pattern" && return 0
      game_alive || fail "the game stopped before \"$pattern\""
      sleep 0.1
    done
    seen_since "$from" "$pattern" && return 0
    ((SECONDS < deadline)) || fail "no \"$pattern\" within $seconds s of repeating: $*"
  done
}

# A tap at a point given in thousandths of the window's width and height from its top left.
tap() {  # x y
  xdotool mousemove "$((width * $1 / 1000))" "$((height * $2 / 1000))" click 1
}

key() { xdotool key "$1"; }

step=0
shot() {  # name
  step=$((step + 1))
  local file
  file=$(printf '%s/%02d-%s.png' "$steps" "$step" "$1")
  python3 scripts/check_png.py --grab "$file" || fail "the screenshot $file is not a real picture"
}

run_bot_game() {
  "$game" --bot --frames 900 --data-dir "$scratch/bot" --screenshot "$out/game.png" 2>"$out/bot.log"
  python3 scripts/check_png.py "$out/game.png"
}

start_walk() {
  "$game" --data-dir "$scratch/walk" --width "$width" --height "$height" --seconds 600 2>"$log" &
  game_pid=$!
}

# Each tutorial step waits for the gesture it asks for; its panel is photographed
# once its text has faded in.
tutorial_step() {  # mark step-line
  wait_for "$1" "$2" 30
  wait_for "$(mark_of "$1" "$2")" "screen: tutorial panel shown" 10
}

walk_tutorial() {
  local m=0
  tutorial_step "$m" "screen: tutorial step drop"
  shot tutorial-drop
  m=$(mark)
  repeat_until "screen: tutorial step turn right" 20 3 key space
  tutorial_step "$m" "screen: tutorial step turn right"
  shot tutorial-turn-right
  m=$(mark)
  repeat_until "screen: tutorial step turn left" 20 3 key Right
  tutorial_step "$m" "screen: tutorial step turn left"
  m=$(mark)
  repeat_until "screen: tutorial step flip" 20 3 key Left
  tutorial_step "$m" "screen: tutorial step flip"
  shot tutorial-flip
  m=$(mark)
  repeat_until "screen: tutorial finished" 20 3 key Up
  wait_for "$m" "screen: head-up display shown" 10
  shot play-first-game
}

# Screen places, in thousandths of the window, match the builders in src/ui/screens.
PAUSE_BUTTON=(89 47)
PAUSE_RESUME=(500 453)
PAUSE_MAIN_MENU=(500 588)
MENU_PLAY=(500 771)
CONTINUE_CLOSE=(883 65)
CHEST_SKIP=(500 781)
GAME_OVER_PLAY=(500 708)

walk_menu_and_pause() {
  local m
  m=$(mark)
  repeat_until "screen: pause menu ready" 10 2 tap "${PAUSE_BUTTON[@]}"
  shot pause
  repeat_until "screen: main menu ready" 20 3 tap "${PAUSE_MAIN_MENU[@]}"
  shot main-menu
  m=$(mark)
  repeat_until "screen: main menu left for a new game" 10 2 tap "${MENU_PLAY[@]}"
  wait_for "$m" "screen: head-up display shown" 10
  shot play
  repeat_until "screen: pause menu ready" 10 2 tap "${PAUSE_BUTTON[@]}"
  shot pause-again
  m=$(mark)
  repeat_until "screen: pause menu hidden" 10 2 tap "${PAUSE_RESUME[@]}"
  wait_for "$m" "screen: head-up display shown" 10
  shot resumed
}

# Figures dropped unturned never fill a layer, so the tower soon reaches the spawn line.
walk_loss() {
  local m
  m=$(mark)
  repeat_until "screen: continue offer shown" 120 1 key space
  wait_for "$m" "screen: continue offer closable" 10
  shot continue-offer
  repeat_until "screen: continue offer declined" 10 2 tap "${CONTINUE_CLOSE[@]}"
}

# The first chest fills most of the way and closes by itself; a full one offers a
# video and is skipped.
walk_chest_and_game_over() {
  local m
  m=$(mark)
  wait_for "$m" "screen: chest shown" 15
  wait_for "$m" "screen: chest progress shown" 10
  shot chest
  local deadline=$((SECONDS + 15))
  until seen_since "$m" "screen: chest full, collect offered" || seen_since "$m" "screen: chest closed"; do
    ((SECONDS < deadline)) || fail "the chest neither filled nor closed"
    sleep 0.1
  done
  if ! seen_since "$m" "screen: chest closed"; then
    shot chest-full
    repeat_until "screen: chest closed" 15 2 tap "${CHEST_SKIP[@]}"
  fi
  wait_for "$m" "screen: game over shown (GAME OVER)" 15
  shot game-over
  m=$(mark)
  repeat_until "screen: game over play again" 10 2 tap "${GAME_OVER_PLAY[@]}"
  wait_for "$m" "screen: gameplay shown" 15
  wait_for "$m" "screen: head-up display shown" 10
  shot play-again
}

if ! command -v Xvfb >/dev/null 2>&1; then
  # Another display has its own window manager and size: the bot's picture still
  # holds, but the walk's taps and grabs assume a display of the window's size.
  run_bot_game
  echo "e2e: no Xvfb; the walk is skipped, the bot's screenshot is in $out"
  exit 0
fi
start_display
run_bot_game
start_walk
walk_tutorial
walk_menu_and_pause
walk_loss
walk_chest_and_game_over
stop_game_checked
echo "e2e: $step steps walked; screenshots in $steps"
