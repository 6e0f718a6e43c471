#!/usr/bin/env bash
# Soak test (not run by CI): the batch check over many seeds at each "Map Complexity", with the
# command-line tool built under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
# Reports per complexity the success rate, the failure messages with their counts, the slowest
# seed and any sanitizer report. Exits 1 when a run crashed, hung or a sanitizer spoke up.
# Usage: tools/soak.sh [seeds per complexity, default 100000] [first seed, default 0]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100000}
first=${2:-0}
jobs=2
tools/build-asan.sh tessaquorbine-cli
cli=$(pwd)/build-asan/cli/tessaquorbine-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r data "$work/" # the shipped patch files the runs apply
cd "$work"
# No game data: zero bytes behind an iNES header, enough for every place the run writes.
python3 -c 'import sys; sys.stdout.buffer.write(b"NES\x1a" + bytes(12) + bytes(131072))' >rom.nes

status=0
for complexity in "Very Low" "Low" "Normal" "High" "Very High"; do
    printf '{"Map Complexity": "%s", "Original ROM": "rom.nes"}' "$complexity" >config.json
    SECONDS=0
    set +e
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        timeout 4h "$cli" --config config.json --seed "$first" --count "$count" --jobs "$jobs" --check --timing \
        >report.txt 2>errors.txt
    code=$?
    set -e
    echo "== Map Complexity $complexity: $count seeds from $first, exit $code, ${SECONDS} s wall"
    # The image warning is expected on stderr; anything else there (a sanitizer report) is not.
    if grep -v -e "not the known clean dump" errors.txt | grep -q .; then
        echo "   stderr:"; grep -v -e "not the known clean dump" errors.txt | head -40 | sed 's/^/     /'
        status=1
    fi
    if [ "$code" -gt 1 ] || ! grep -q " runs: " report.txt; then
        echo "   the batch did not finish (crash, hang or sanitizer abort)"; status=1; continue
    fi
    awk -F'\t' -v n="$count" '
        NF >= 4 && ($2 == "OK" || $2 == "FAIL") {
            if ($4 + 0 > slow) { slow = $4 + 0; slowSeed = $1; slowResult = $2 }
            total += $4; next
        }
        / runs: / { summary = $0; summaryLine = NR; next }
        # The list of powerups without room varies from seed to seed: one line for all of them.
        summaryLine && NF == 2 { message = $2; sub(/\[.*\]$/, "[...]", message); byMessage[message] += $1 }
        END {
            split(summary, w, " ");
            printf "   %s (success rate %.3f%%)\n", summary, 100 * w[3] / n;
            if (length(byMessage)) print "   failures by message:";
            for (message in byMessage) printf "     %8d  %s\n", byMessage[message], message;
            printf "   slowest seed %s (%s): %.1f ms; mean %.3f ms per seed\n", slowSeed, slowResult, slow / 1000, total / n / 1000;
        }' report.txt
done
exit $status
