#!/usr/bin/env bash
# Starts the game in a window (or headless when no display is available).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec build/bin/turnstack "$@"
fi
echo "run: no display found; starting under Xvfb" >&2
exec xvfb-run -a build/bin/turnstack "$@"
