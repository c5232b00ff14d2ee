#!/usr/bin/env bash
# Runs every benchmark program in build/bin.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
for b in build/bin/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true || status=1
done
exit $status
