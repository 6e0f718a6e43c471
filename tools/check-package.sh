#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root and runs the unpacked tool from an
# unrelated folder on a synthetic image with every option on; also validates the desktop entry and
# the AppStream metainfo that the package ships. Uses build/ (configured as tools/build.sh does).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

(cd build && cpack -G DEB -B "$work/out" >/dev/null)
# The package carries the version the program shows ("v07b" in base/Version.h), without the "v".
version=$(sed -n 's/.*programVersion = "v\([^"]*\)".*/\1/p' base/Version.h)
package="$work/out/tessaquorbine_${version}_$(dpkg --print-architecture).deb"
[ -f "$package" ] || fail "no package $(basename "$package"); made: $(ls "$work/out")"
depends=$(dpkg-deb -f "$package" Depends)
for lib in libc6 libqt6widgets6; do
    [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

root="$work/root"
dpkg-deb -x "$package" "$root"
usr="$root/usr"
for f in bin/tessaquorbine bin/tessaquorbine-cli share/man/man1/tessaquorbine-cli.1.gz share/man/man1/tessaquorbine.1.gz \
         share/tessaquorbine/data/icon.ico share/icons/hicolor/256x256/apps/tessaquorbine.png; do
    [ -f "$usr/$f" ] || fail "the package lacks /usr/$f"
done
desktop-file-validate "$usr"/share/applications/*.desktop
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml

# A folder with nothing of the program in it, as where a user keeps their games.
games="$work/games"
mkdir "$games"
build/tests/write_synthetic_rom "$games/rom.nes"
cat >"$games/Config.json" <<'JSON'
{"Randomize Palettes":true,"Minimalist Status Bar":true,"No Powerup Delay":true,"Ice Overrides Wave":true,"Game Boy Style Reset":true,"Spoiler Map":"Everything","Map Complexity":"High","Damage Multiplier":"2x","Recovery Multiplier":"5x","Starting Health":"99"}
JSON
(cd "$games" && "$usr/bin/tessaquorbine-cli" --rom rom.nes --seed 7 --out 'game_<FLAGS>.nes' >out.txt 2>err.txt) \
    || fail "the unpacked tool failed: $(cat "$games/err.txt")"
grep -q '^Randomization successful! Saving as game_' "$games/out.txt" || fail "no success: $(cat "$games/out.txt")"
ls "$games"/game_*.nes >/dev/null || fail "no image written"
[ -f "$games/Map.svg" ] || fail "no Map.svg written"
[ ! -e "$games/data" ] || fail "the tool wrote data/ into the folder it was started from"
grep -q "pictures are not beside it; the program's own are in \"$usr/share/tessaquorbine/data/spoilermap\"" \
    "$games/err.txt" || fail "the run does not say where the map's pictures are: $(cat "$games/err.txt")"
(cd "$games" && "$usr/bin/tessaquorbine-cli" --rom rom.nes --seed 7 --out 'game_<FLAGS>.nes' --map-pictures \
    >out.txt 2>err.txt) || fail "the unpacked tool failed with --map-pictures: $(cat "$games/err.txt")"
[ -f "$games/data/spoilermap/Kraid.png" ] || fail "--map-pictures did not put the map's pictures beside it"
# The window's program loads its libraries and answers.
QT_QPA_PLATFORM=offscreen "$usr/bin/tessaquorbine" --help >/dev/null || fail "the unpacked window does not start"

echo "check-package: $(basename "$package") installs, validates and runs from an unrelated folder"
