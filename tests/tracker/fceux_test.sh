#!/usr/bin/env bash
# The fceux connector as shipped, in fceux itself under a virtual X server: fceux runs the
# synthetic program with data/tracker.lua, and the feed it writes must be expected.jsonl.
# Usage: fceux_test.sh <fceux> <xvfb-run> <synthetic program .nes> <source folder>
set -uo pipefail
fceux=$1 xvfb=$2 rom=$3 source=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expected="$source/tests/tracker/expected.jsonl"
want=$(wc -l < "$expected")

# fceux keeps its settings under $HOME; a fresh one keeps the test away from the user's.
HOME="$work" TESSA_TRACKER_FILE="$work/feed.jsonl" \
    timeout 60 "$xvfb" -a "$fceux" --no-config 1 --sound 0 --loadlua "$source/data/tracker.lua" "$rom" \
    > "$work/fceux.log" 2>&1 &
runner=$!
# The program's steps take under a second of play; give a loaded machine plenty more.
for _ in $(seq 1 300); do
    [ -f "$work/feed.jsonl" ] && [ "$(wc -l < "$work/feed.jsonl")" -ge "$want" ] && break
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.1
done
sleep 0.5 # anything written after the last expected line would be a fault too
kill "$runner" 2>/dev/null
wait "$runner" 2>/dev/null

if ! diff -u "$expected" "$work/feed.jsonl"; then
    echo "fceux's output:"
    cat "$work/fceux.log"
    echo "0 passed, 1 failed"
    exit 1
fi
echo "1 passed, 0 failed"
