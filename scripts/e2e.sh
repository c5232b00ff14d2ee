#!/usr/bin/env bash
# End-to-end check of the real window under Xvfb: start, draw, screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v xvfb-run >/dev/null 2>&1 && [[ -z "${DISPLAY:-}" ]]; then
  echo "e2e: no display and no Xvfb; skipped"
  exit 0
fi
# Xvfb machines have no sound card; the dummy driver keeps the log readable.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
out="${E2E_OUT:-build/e2e}"
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() {
  if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 720x1280x24" "$@"
  else
    "$@"
  fi
}
# A game in progress: the built-in player passes the tutorial and plays on.
run build/bin/turnstack --bot --frames 900 --data-dir "$data" --screenshot "$out/game.png"
python3 scripts/check_png.py "$out/game.png"
echo "e2e: screenshots in $out"
