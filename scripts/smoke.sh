#!/usr/bin/env bash
# Runs of the real program on fresh data folders: it must start, play its frames,
# keep its counters and identifiers across starts, export and import progress,
# take remote values from a file, and replay a seeded bot run.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${TURNSTACK_BIN:-build/bin/turnstack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "smoke: $*" >&2; exit 1; }
value() { sqlite3 "$1/settings.sqlite3" "select value from prefs where key = '$2'"; }

"$bin" --help >/dev/null
"$bin" --headless --frames 600 --data-dir "$work/a" 2>"$work/a.log" || fail "headless run failed"
"$bin" --headless --frames 10 --data-dir "$work/a" 2>>"$work/a.log" || fail "second headless run failed"
[[ $(value "$work/a" SessionCounter.sessionID) == 2 ]] || fail "SessionCounter.sessionID is not 2 after two starts"
[[ $(value "$work/a" ApplicationValues.sessionID) == 2 ]] || fail "ApplicationValues.sessionID is not 2 after two starts"
user=$(value "$work/a" Zentro.UserIdentifiers.userId)
[[ ${#user} == 49 ]] || fail "userId '$user' is not 49 characters"

"$bin" --export-progress "$work/progress.txt" --data-dir "$work/a" >/dev/null 2>&1 || fail "export failed"
python3 - "$work/progress.txt" <<'PY' || fail "the exported progress does not inflate to the snapshot"
import base64, json, sys, zlib
snapshot = json.loads(zlib.decompress(base64.b64decode(open(sys.argv[1]).read()), -15))
assert list(snapshot) == ["float", "int", "string"], list(snapshot)
assert snapshot["int"]["SessionCounter.sessionID"] == 3, snapshot["int"]
PY
"$bin" --import-progress "$work/progress.txt" --data-dir "$work/b" >/dev/null 2>&1 || fail "import failed"
[[ $(value "$work/b" SessionCounter.sessionID) == 3 ]] || fail "the imported store lacks the exported session number"

echo '{"game_mode": 1}' > "$work/remote.json"
"$bin" --headless --frames 200 --data-dir "$work/c" --remote-config "$work/remote.json" 2>"$work/c.log"
grep -q "remote values activated: game_mode=1" "$work/c.log" || fail "the remote game_mode was not applied"
echo '{"game_mode": ' > "$work/broken.json"
"$bin" --headless --frames 200 --data-dir "$work/d" --remote-config "$work/broken.json" 2>"$work/d.log"
grep -q "game_mode=0" "$work/d.log" || fail "a broken remote file did not leave the built-in game_mode"
grep -q "\[error\].*not usable" "$work/d.log" || fail "a broken remote file was not reported"
# A fixed seed replays a bot run: the same games, to the frame.
"$bin" --headless --bot --games 2 --seed 11 --data-dir "$work/e" 2>/dev/null | grep '^game ' >"$work/e.games"
"$bin" --headless --bot --games 2 --seed 11 --data-dir "$work/f" 2>/dev/null | grep '^game ' >"$work/f.games"
[[ $(wc -l <"$work/e.games") == 2 ]] || fail "the seeded bot run did not play two games"
cmp -s "$work/e.games" "$work/f.games" || fail "two bot runs with the same seed played different games"

echo "smoke: headless runs, counters, progress transfer and remote values passed"
