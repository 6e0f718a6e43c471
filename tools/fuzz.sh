#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ and runs each for the given seconds (default 60),
# two at a time. Corpora grow in build-fuzz/corpus/<target>/ across runs; whatever a fuzzer finds
# lands in build-fuzz/findings/<target>/. Exits 1 when any target found something.
# Usage: tools/fuzz.sh [seconds] [target...]   (targets: ips flags settings run)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh fuzz
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ips flags settings run)

if [ ! -f build-fuzz/CMakeCache.txt ]; then
    cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DTESSA_BUILD_FUZZ=ON -DTESSA_BUILD_FRONTEND=OFF -DTESSA_BUILD_TESTS=OFF -DTESSA_BUILD_BENCH=OFF
fi
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

root=$(pwd)/build-fuzz
run_one() {
    local name=$1
    local corpus=$root/corpus/$name findings=$root/findings/$name
    mkdir -p "$corpus" "$findings"
    # The saved regression inputs (and for IPS the shipped patches) seed the corpus.
    local extra=()
    [ -d "tests/fuzz-regressions/$name" ] && extra+=("tests/fuzz-regressions/$name")
    [ "$name" = ips ] && extra+=(data/patches)
    [ -f "fuzz/$name.dict" ] && extra+=(-dict="fuzz/$name.dict")
    "$root/fuzz/fuzz_$name" "$corpus" "${extra[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" -print_final_stats=1 >"$root/fuzz_$name.log" 2>&1
}

status=0
pids=()
names=()
parallel=$(( $(nproc) > 1 ? 2 : 1 ))
for name in "${targets[@]}"; do
    run_one "$name" & pids+=($!); names+=("$name")
    if [ ${#pids[@]} -ge "$parallel" ]; then
        wait "${pids[0]}" || { echo "fuzz_${names[0]}: FOUND SOMETHING, see build-fuzz/fuzz_${names[0]}.log"; status=1; }
        pids=("${pids[@]:1}"); names=("${names[@]:1}")
    fi
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || { echo "fuzz_${names[$i]}: FOUND SOMETHING, see build-fuzz/fuzz_${names[$i]}.log"; status=1; }
done
for name in "${targets[@]}"; do
    printf '%-9s %s\n' "$name" "$(grep -E '^(stat::number_of_executed_units|#[0-9]+.*DONE)' "$root/fuzz_$name.log" | tail -1)"
    printf '          corpus %s inputs, findings %s\n' "$(ls "$root/corpus/$name" | wc -l)" "$(ls "$root/findings/$name" | wc -l)"
done
exit $status
