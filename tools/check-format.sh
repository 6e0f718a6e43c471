#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it with the
# project's .clang-format. The clang-format is Debian 12's (version 14, package clang-format, which
# tools/install-deps.sh installs): another version may lay out the same file differently.
#   tools/check-format.sh         list the files that differ and exit 1 if any does
#   tools/check-format.sh --fix   format them in place
set -euo pipefail
cd "$(dirname "$0")/.."

fix=false
case "${1:-}" in
    "") ;;
    --fix) fix=true ;;
    *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

format=clang-format
command -v clang-format-14 >/dev/null 2>&1 && format=clang-format-14
if ! command -v "$format" >/dev/null 2>&1; then
    echo "clang-format not found; run tools/install-deps.sh" >&2
    exit 1
fi
version=$("$format" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
if [ "$version" != 14 ]; then
    echo "$format is version $version; the layout is checked with version 14 (Debian 12's)" >&2
    exit 1
fi

# The project's own sources: the files git tracks, or every C++ file outside build folders when this
# is not a git checkout.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . \( -path './build*' -o -path './web/node_modules' \) -prune -o \
                             -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | LC_ALL=C sort)
fi

if $fix; then
    "$format" -i "${files[@]}"
    exit 0
fi
differ=()
for file in "${files[@]}"; do
    "$format" "$file" | cmp -s - "$file" || differ+=("$file")
done
if [ ${#differ[@]} -gt 0 ]; then
    echo "These files differ from .clang-format (tools/check-format.sh --fix formats them):" >&2
    printf '  %s\n' "${differ[@]}" >&2
    exit 1
fi
echo "All ${#files[@]} C++ files match .clang-format."
