#!/usr/bin/env bash
# The fceux connector as shipped, in fceux itself under a virtual X server: fceux runs the
# synthetic program with data/tracker.lua, once as played and once playing an input movie
# (--playmov), and each time the feed it writes must be expected.jsonl.
# Usage: fceux_test.sh <fceux> <xvfb-run> <synthetic program .nes> <source folder>
set -uo pipefail
fceux=$1 xvfb=$2 rom=$3 source=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expected="$source/tests/tracker/expected.jsonl"
want=$(wc -l < "$expected")

# An input movie of 200 frames with no button pressed, for this program (fceux checks the MD5 of
# the image's body).
md5=$(tail -c +17 "$rom" | md5sum | cut -c1-32)
{
    printf 'version 3\nemuVersion 20605\nrerecordCount 0\npalFlag 0\nromFilename tracker_rom\n'
    printf 'romChecksum base64:%s\n' "$(printf "$(sed 's/\(..\)/\\x\1/g' <<<"$md5")" | base64)"
    printf 'guid 452DE2C3-EF43-2FA9-77AC-0677FC51543B\nfourscore 0\nmicrophone 0\nport0 1\nport1 0\nport2 0\n'
    printf 'FDS 0\nNewPPU 0\n'
    for _ in $(seq 1 200); do printf '|0|........|||\n'; done
} > "$work/movie.fm2"

passed=0 failed=0
run() { # name, then fceux's own options
    local name=$1 feed="$work/$1.jsonl"
    shift
    # fceux keeps its settings under $HOME; a fresh one keeps the test away from the user's.
    HOME="$work" TESSA_TRACKER_FILE="$feed" \
        timeout 60 "$xvfb" -a "$fceux" --no-config 1 --sound 0 "$@" --loadlua "$source/data/tracker.lua" "$rom" \
        > "$work/$name.log" 2>&1 &
    local runner=$!
    # The program's steps take under a second of play; give a loaded machine plenty more.
    for _ in $(seq 1 300); do
        [ -f "$feed" ] && [ "$(wc -l < "$feed")" -ge "$want" ] && break
        kill -0 "$runner" 2>/dev/null || break
        sleep 0.1
    done
    sleep 0.5 # anything written after the last expected line would be a fault too
    kill "$runner" 2>/dev/null
    wait "$runner" 2>/dev/null
    if diff -u "$expected" "$feed"; then
        passed=$((passed + 1))
    else
        echo "$name: fceux's output:"
        cat "$work/$name.log"
        failed=$((failed + 1))
    fi
}
run played
run movie --playmov "$work/movie.fm2"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
