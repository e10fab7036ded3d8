#!/usr/bin/env bash
# Checks that the release is reproducible: builds it twice from a clean clone of HEAD, in two
# temporary folders of different names and lengths, one after the other (so at different
# times), and compares the zip and every file in it. Prints each artefact's SHA-256 from both
# builds; fails if any differ. Uncommitted changes are not in the clone, so commit first.
#
# usage: reproduce.sh [COMMIT]        (default HEAD)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$top" rev-parse --verify "${1:-HEAD}^{commit}")
work=$(mktemp -d "${TMPDIR:-/tmp}/varnok-reproduce.XXXXXX")
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)

# build FOLDER: clones the commit into FOLDER and makes the release there.
build() {
    git clone -q --no-checkout "$top" "$1"
    git -C "$1" checkout -q --detach "$commit"
    (cd "$1" && cmake --preset win32 && cmake --build --preset win32 -j "$jobs" --target release) \
        > "$1.log" 2>&1 || { cat "$1.log"; echo "reproduce.sh: the build in $1 failed"; exit 1; }
}

first=$work/a
second=$work/second-build-folder
echo "reproduce.sh: building $commit in $first and in $second"
build "$first"
build "$second"

# The zip and the staged files it was made from, by their names in the build folder.
artefacts() {
    (cd "$1/build/win32" && ls varnok-*-win32.zip && find release-stage -type f | LC_ALL=C sort)
}
if [ "$(artefacts "$first")" != "$(artefacts "$second")" ]; then
    echo "FAIL: the two builds made different files:"
    diff <(artefacts "$first") <(artefacts "$second") || true
    exit 1
fi

status=0
while read -r name; do
    a=$(sha256sum < "$first/build/win32/$name" | cut -d' ' -f1)
    b=$(sha256sum < "$second/build/win32/$name" | cut -d' ' -f1)
    if [ "$a" = "$b" ]; then verdict=same; else verdict=DIFFERENT; status=1; fi
    printf '%s  %s\n' "$verdict" "${name#release-stage/}"
    printf '    %s  %s\n' "$a" "${first##*/}" "$b" "${second##*/}"
done < <(artefacts "$first")

if [ "$status" -ne 0 ]; then
    echo "FAIL: the builds of $commit differ"
else
    echo "ok: the two builds of $commit are byte-identical"
fi
exit "$status"
