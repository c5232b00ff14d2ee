#!/usr/bin/env bash
# Headless runs of the real program: it must start, play its frames and exit cleanly.
set -euo pipefail
cd "$(dirname "$0")/.."
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
build/bin/turnstack --help >/dev/null
build/bin/turnstack --headless --frames 600 --data-dir "$data"
echo "smoke: headless run passed"
