#!/usr/bin/env bash
# Creates the project's Wine prefix ($WINEPREFIX, default build/wineprefix) once, so that no
# two test programs race to create it. Also turns on the relay trace's filter: with
# WINEDEBUG=+relay, only MessageBoxA, the Windows Sockets calls of a check and the calls that
# add a vectored exception handler are traced. Puts Wine's Marlett in the prefix's Fonts, where
# the window's frame finds the glyphs of its caption buttons (without it they draw as "0 1 r").
# Wine's Japanese user interface fonts are replaced with IPAPGothic, a proportional one, as a
# Japanese Windows shows Yu Gothic UI or Meiryo UI: the window's screenshots and tests then see
# its Japanese texts as wide as a user does, not in the monospaced IPAGothic.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/wine-env.sh"

# The marker names the prefix's version: raise it when what is set up here changes, and an
# existing prefix is set up again.
ready="$WINEPREFIX/.varnok-ready-4"
[ -f "$ready" ] && exit 0
mkdir -p "$WINEPREFIX"
wineboot -i > "$WINEPREFIX/wineboot.log" 2>&1
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
    /d 'user32.MessageBoxA;ws2_32.WSAStartup;ws2_32.gethostbyname;ws2_32.WSACleanup;'\
'ntdll.RtlAddVectoredExceptionHandler;kernel32.AddVectoredExceptionHandler' /f \
    >> "$WINEPREFIX/wineboot.log" 2>&1
for face in "MS UI Gothic" "MS Gothic" "MS PGothic" "ＭＳ ゴシック" "ＭＳ Ｐゴシック"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ \
        /d IPAPGothic /f >> "$WINEPREFIX/wineboot.log" 2>&1
done
wineserver -w
marlett=/usr/share/wine/fonts/marlett.ttf
[ -f "$marlett" ] && cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/"
touch "$ready"
