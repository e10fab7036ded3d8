#!/usr/bin/env bash
# Makes the window's screenshots for the README, docs/window-en.png and docs/window-ja.png,
# from a fresh build: the window on a zone list with a note and a list that refuses the DNS
# server, the release's test message dropped on it with its hits in the table, a zone name
# refused as typed, and the whole text of a zone line that its column is too narrow for,
# shown when the line is selected. The refusal's balloon is sent away (by typing in its box)
# before the picture: Wine on Xvfb shows a balloon as a black box. Given a folder, it also
# shoots there each step the window leads its user through, in both languages
# (steps-LANG-N.png): the shipped list, a list ticked and saved, a message tried, the filter
# rule's line copied, and the window at its least size; they are for looking at, not for the
# readmes. The window runs under Wine on an Xvfb display of this script's own, in the DNS
# sandbox, on a Wine desktop of its own, which draws its frame: the picture is the window
# with its frame, whose place the driver tells ("frame") before it stops at each
# "mark shot-N" line while xwd takes it.
#
# usage: tests/window/screenshots.sh [STEPS-FOLDER]   (from anywhere; builds the win32 preset)
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${1:-}" != --inside ]; then
    steps=${1:+$(mkdir -p "$1" && cd "$1" && pwd)}
    cd "$top"
    cmake --preset win32 > /dev/null
    cmake --build --preset win32 -j 4 --target varnok varnok-setup window-driver
    exec scripts/run-in-wine-sandbox.sh "$0" --inside "$steps"
fi
steps=${2:-}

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

# drive LANG LOCALE LIST OUT STEPS...: the window on a folder holding LIST (a file), driven
# through STEPS; each "mark shot-N" in them is a picture, OUT-N.png.
drive() {
    local language=$1 locale=$2 list=$3 out=$4
    shift 4
    local said=$work/$language.txt
    rm -rf "$folder"
    mkdir -p "$folder"
    cp "$build/varnok.dll" "$top/packaging/test-listed.eml" "$folder/"
    cp "$list" "$folder/varnok.rbl"
    : > "$said"
    # A desktop of its own for each drive: one whose last programs just ended starts none.
    LANG=$locale wine explorer "/desktop=varnok-shot-$(basename "$out"),${width}x${height}" \
        "$build/tests/window/window-driver.exe" --out "Z:${said//\//\\}" \
        start "Z:${build//\//\\}\\window\\Varnok Setup.exe" "$language" "$windows_folder" \
        "$@" > "$said.wine" 2>&1 &
    local driver=$!
    local shots
    shots=$(printf '%s\n' "$@" | grep -c '^shot-' || true)
    for n in $(seq "$shots"); do
        for _ in $(seq 600); do grep -q "^mark shot-$n\$" "$said" && break; sleep 0.1; done
        grep -q "^mark shot-$n\$" "$said" ||
            { cat "$said" "$said.wine" >&2; echo "screenshots: no window" >&2; exit 1; }
        sleep 3                 # a balloon or a message box is drawn a moment later
        local place
        place=$(grep '^frame ' "$said" | tail -1 | cut -d' ' -f2)
        xwd -root -silent | convert xwd:- -crop "$place" +repage "$out-$n.png"
        echo "screenshots: $out-$n.png"
    done
    wait "$driver" || true
}

# fonts FACE: Wine's Japanese user interface fonts drawn in FACE. The prefix draws them in
# IPAPGothic, as a Japanese Windows draws its texts in a proportional font; the English window
# is drawn in Wine's Tahoma, with a backslash where a Japanese font draws a yen sign.
fonts() {
    for face in "MS UI Gothic" "MS Gothic" "MS PGothic" "ＭＳ ゴシック" "ＭＳ Ｐゴシック"; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d "$1" /f \
            > /dev/null 2>&1
    done
}
trap 'fonts IPAPGothic; rm -rf "$work" "$folder"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
face() { [ "$1" = ja ] && echo IPAPGothic || echo Tahoma; }

noted=$work/noted.rbl
printf '# my zones\r\nbl.test\r\n#bl2.test\r\nnotest.test # spam traps\r\nrefuses.test\r\n' > "$noted"
mkdir -p "$top/docs"
# A URL in English, full-width letters typed with the Japanese IME on in Japanese.
for shot in "en C.UTF-8 http://zen.spamhaus.org/" "ja ja_JP.UTF-8 ｚｅｎ.spamhaus.org"; do
    read -r language locale typed <<< "$shot"
    fonts "$(face "$language")"
    drive "$language" "$locale" "$noted" "$work/docs-$language" \
        drop "$windows_folder\\test-listed.eml" type add-edit "$typed" click add \
        type add-edit "$typed" select refuses.test frame mark shot-1 wait 4
    mv "$work/docs-$language-1.png" "$top/docs/window-$language.png"
    echo "screenshots: docs/window-$language.png"
done

[ -n "$steps" ] || exit 0
# Each stop outlasts the pause before its picture, so that the picture is of that step.
for shot in "en C.UTF-8" "ja ja_JP.UTF-8"; do
    read -r language locale <<< "$shot"
    fonts "$(face "$language")"
    drive "$language" "$locale" "$top/packaging/varnok.rbl" "$steps/steps-$language" \
        frame mark shot-1 wait 6 \
        tick bl.spamcop.net on click save frame mark shot-2 wait 6 \
        drop "$windows_folder\\test-listed.eml" frame mark shot-3 wait 6 \
        click copy frame mark shot-4 wait 6 \
        shrink frame mark shot-5 wait 6
done
