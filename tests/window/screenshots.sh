#!/usr/bin/env bash
# Makes the window's screenshots for the README, docs/window-en.png and docs/window-ja.png,
# from a fresh build: the window on a zone list with a note and a list that refuses the DNS
# server, the release's test message dropped on it with its hits in the table, a zone name
# refused as typed, and the whole text of a zone line that its column is too narrow for, shown
# when the line is selected. The
# window runs under Wine on an Xvfb display of this script's own, in the DNS sandbox, on a Wine
# desktop of its own, which draws its frame: the picture is the window with its frame, whose
# place the driver tells ("frame") before it stops at its "mark shot" line while xwd takes it.
#
# usage: tests/window/screenshots.sh     (from anywhere; builds the win32 preset first)
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${1:-}" != --inside ]; then
    cd "$top"
    cmake --preset win32 > /dev/null
    cmake --build --preset win32 -j 4 --target varnok varnok-setup window-driver
    exec scripts/run-in-wine-sandbox.sh "$0" --inside
fi

build=$top/build/win32
work=$(mktemp -d)
# The folder the window opens stands where the readme unpacks the release, so that the
# picture shows no path of the machine it was made on.
folder=$WINEPREFIX/drive_c/varnok
windows_folder='C:\varnok'
trap 'rm -rf "$work" "$folder"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
width=1200
height=780
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 ${width}x${height}x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
sleep 2                         # Wine's display driver fails on a server this young

shot() {            # shot LANGUAGE LOCALE TYPED
    local out=$work/$1.txt
    rm -rf "$folder"
    mkdir -p "$folder"
    cp "$build/varnok.dll" "$top/packaging/test-listed.eml" "$folder/"
    printf '# my zones\r\nbl.test\r\n#bl2.test\r\nnotest.test # spam traps\r\nrefuses.test\r\n' \
        > "$folder/varnok.rbl"
    : > "$out"
    LANG=$2 wine explorer "/desktop=varnok-shot-$1,${width}x${height}" \
        "$build/tests/window/window-driver.exe" \
        --out "Z:${out//\//\\}" start "Z:${build//\//\\}\\window\\Varnok Setup.exe" "$1" \
        "$windows_folder" drop "$windows_folder\\test-listed.eml" \
        type add-edit "$3" click add select refuses.test frame mark shot wait 4 > /dev/null 2>&1 &
    local driver=$!
    for _ in $(seq 600); do grep -q '^mark shot' "$out" && break; sleep 0.1; done
    grep -q '^mark shot' "$out" || { cat "$out" >&2; echo "screenshots: no window" >&2; exit 1; }
    sleep 1
    local place
    place=$(sed -n 's/^frame //p' "$out")
    xwd -root -silent | convert xwd:- -crop "$place" +repage "$top/docs/window-$1.png"
    wait "$driver" || true
    echo "screenshots: docs/window-$1.png"
}

mkdir -p "$top/docs"
# A URL in English, full-width letters typed with the Japanese IME on in Japanese.
shot en C.UTF-8 http://zen.spamhaus.org/
shot ja ja_JP.UTF-8 "ｚｅｎ.spamhaus.org"
