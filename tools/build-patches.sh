#!/usr/bin/env bash
# Assembles the option patches in patches/ with ca65/ld65 and writes them as IPS files under
# data/patches/.
#   tools/build-patches.sh           rebuild the committed files
#   tools/build-patches.sh --check   rebuild into a temporary folder and compare byte for byte with
#                                    the committed files; exits 0 with a note when cc65 is missing
# The output depends only on the sources: same sources, same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
case "${1:-}" in
    "") ;;
    --check) check=true ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

if ! command -v ca65 >/dev/null 2>&1 || ! command -v ld65 >/dev/null 2>&1; then
    if $check; then
        echo "Note: ca65/ld65 (package cc65) not installed; option patches not rebuilt from source."
        exit 0
    fi
    echo "ca65/ld65 not found; install the cc65 package." >&2
    exit 1
fi

# One row per IPS record: IPS file | source in patches/ | segment | program bank | CPU address |
# size | whether the size is "exact" or a "max" (a routine inside its slot of the free block
# $CA35-$CAF4). ld65 refuses a segment larger than its size.
records=(
    "Minimalist Status Bar.ips|minimalist_status_bar|TABLE|7|E1B9|40|exact"
    "Minimalist Status CHR.ips|minimalist_status_chr|CLOCK1|6|8580|16|exact"
    "Minimalist Status CHR.ips|minimalist_status_chr|MISSILE|6|87F0|16|exact"
    "Minimalist Status CHR.ips|minimalist_status_chr|CLOCK2|6|9660|16|exact"
    "No Powerup Delay.ips|no_powerup_delay|HOOK|7|C948|6|exact"
    "No Powerup Delay.ips|no_powerup_delay|CODE|7|CA60|48|max"
    "Ice Overrides Wave.ips|ice_overrides_wave|GEAR|7|DBCE|21|exact"
    "Game Boy Style Reset.ips|game_boy_style_reset|HOOK|7|C100|3|exact"
    "Game Boy Style Reset.ips|game_boy_style_reset|CODE|7|CA35|43|max"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if $check; then out="$work/out"; else out="data/patches"; fi
mkdir -p "$out"

# File offset, header included, of a CPU address in a bank: banks 0-6 are mapped at $8000-$BFFF,
# bank 7 is fixed at $C000-$FFFF.
file_offset() {
    local bank=$1 cpu=$((16#$2))
    if [ "$bank" -eq 7 ]; then
        [ "$cpu" -ge $((0xC000)) ] || { echo "\$$2 is not in bank 7" >&2; exit 1; }
        echo $((0x1C010 + cpu - 0xC000))
    else
        [ "$cpu" -ge $((0x8000)) ] && [ "$cpu" -lt $((0xC000)) ] || { echo "\$$2 is not in bank $bank" >&2; exit 1; }
        echo $((0x10 + bank * 0x4000 + cpu - 0x8000))
    fi
}

byte() { printf "\\x$(printf '%02x' "$1")"; }

ips_files=()
for row in "${records[@]}"; do
    IFS='|' read -r ips _ <<<"$row"
    [[ " ${ips_files[*]-} " == *" $ips "* ]] || ips_files+=("$ips")
done

for ips in "${ips_files[@]}"; do
    rows=()
    for row in "${records[@]}"; do
        [[ "$row" == "$ips|"* ]] && rows+=("$row")
    done
    IFS='|' read -r _ source _ <<<"${rows[0]}"
    dir="$work/$source"
    mkdir -p "$dir"

    # A linker configuration with one memory area per record, each written to its own piece.
    {
        echo "MEMORY {"
        for row in "${rows[@]}"; do
            IFS='|' read -r _ _ seg _ cpu size _ <<<"$row"
            echo "    $seg: start = \$$cpu, size = $size, file = \"$dir/$seg.bin\";"
        done
        echo "}"
        echo "SEGMENTS {"
        for row in "${rows[@]}"; do
            IFS='|' read -r _ _ seg _ <<<"$row"
            echo "    $seg: load = $seg;"
        done
        echo "}"
    } >"$dir/link.cfg"
    ca65 "patches/$source.s" -o "$dir/$source.o"
    ld65 -C "$dir/link.cfg" -o "$dir/unused.bin" "$dir/$source.o"

    # Records in ascending file offset.
    sorted=()
    for row in "${rows[@]}"; do
        IFS='|' read -r _ _ seg bank cpu size kind <<<"$row"
        piece="$dir/$seg.bin"
        length=0
        [ -f "$piece" ] && length=$(wc -c <"$piece")
        if [ "$length" -eq 0 ] || { [ "$kind" = exact ] && [ "$length" -ne "$size" ]; }; then
            echo "patches/$source.s: segment $seg is $length bytes, expected $kind $size" >&2
            exit 1
        fi
        sorted+=("$(printf '%08d' "$(file_offset "$bank" "$cpu")")|$piece|$length")
    done
    mapfile -t sorted < <(printf '%s\n' "${sorted[@]}" | sort)

    {
        printf 'PATCH'
        for entry in "${sorted[@]}"; do
            IFS='|' read -r offset piece length <<<"$entry"
            offset=$((10#$offset))
            byte $((offset >> 16 & 255)); byte $((offset >> 8 & 255)); byte $((offset & 255))
            byte $((length >> 8 & 255)); byte $((length & 255))
            cat "$piece"
        done
        printf 'EOF'
    } >"$out/$ips"
done

if $check; then
    status=0
    for ips in "${ips_files[@]}"; do
        if ! cmp -s "$out/$ips" "data/patches/$ips"; then
            echo "data/patches/$ips differs from what patches/ builds; run tools/build-patches.sh" >&2
            status=1
        fi
    done
    [ $status -eq 0 ] && echo "Option patches match their sources."
    exit $status
fi
echo "Wrote ${#ips_files[@]} patch files to data/patches/."
