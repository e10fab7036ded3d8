#!/usr/bin/env bash
# Static analysis of the product and the tools: cppcheck, then clang-tidy with the checks of
# .clang-tidy, over every file of the folders scripts/analyse-our-files.py lists that a build
# tree compiles, and the headers of those folders.
# The file list comes from the tree's compile_commands.json, so a new source is analysed as
# soon as the build has it, with the tree's own include folders and definitions.
# usage: scripts/analyse.sh [BUILD-DIR...]    (default: build/native build/win32)
# Prints each finding and fails if there is any. A false positive is suppressed where it
# stands, with its reason: "// cppcheck-suppress <id>" or "// NOLINT(<check>)".
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
[ $# -gt 0 ] || set -- build/native build/win32
jobs=$(nproc)

status=0
for tree in "$@"; do
    tree=${tree%/}
    database=$tree/compile_commands.json
    [ -f "$database" ] || { echo "analyse: no $database: configure and build $tree first" >&2; exit 2; }
    echo "analyse: $tree"

    # Our files only, each once: a source built into several targets (the stand-in host's
    # variants) would otherwise be analysed once per target.
    work=build/analysis/$(basename "$tree")
    rm -rf "$work"
    mkdir -p "$work/tidy"
    "$top/scripts/analyse-our-files.py" "$database" "$top" "$work"

    # A cross compiler's own headers are not where clang looks for them: hand clang-tidy the
    # compiler's target and its search list (the mingw sysroot and its C++ library).
    compiler=$("$top/scripts/analyse-compiler.py" "$work/compile_commands.json")
    target=$("$compiler" -dumpmachine)
    platform=native
    tidy_args=("--header-filter=$(cat "$work/header-filter")")
    case $target in
        *mingw32*)
            platform=win32A
            tidy_args+=("--extra-arg=--target=$target")
            while read -r dir; do
                # GCC's own headers (the SSE2 intrinsics among them) call GCC's builtins,
                # which clang does not know: clang takes its own instead.
                [[ $dir =~ /lib/gcc/[^/]+/[^/]+/include(-fixed)?$ ]] && continue
                tidy_args+=("--extra-arg=-isystem$dir")
            done < <("$compiler" -E -x c++ -v - < /dev/null 2>&1 |
                     sed -n '/^#include <...> search starts/,/^End of search/s/^ //p')
            ;;
    esac

    cppcheck --project="$work/compile_commands.json" --platform="$platform" --std=c++17 \
        --enable=warning,performance,portability --inline-suppr \
        --suppress=missingIncludeSystem --error-exitcode=1 --quiet -j "$jobs" || status=1

    # One clang-tidy a file, in parallel, each into a log of its own; the logs of the files
    # with findings are shown.
    xargs -0 -P "$jobs" -n 1 "$top/scripts/analyse-tidy-file.sh" "$work" "${tidy_args[@]}" \
        < "$work/files"
    if [ -f "$work/tidy/failed" ]; then
        while read -r log; do
            grep -Ev "^[0-9]+ warnings( and [0-9]+ errors?)? generated\.$" "$log"
        done < "$work/tidy/failed"
        status=1
    fi
done

[ "$status" -eq 0 ] && echo "analyse: clean"
exit "$status"
