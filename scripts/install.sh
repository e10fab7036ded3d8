#!/usr/bin/env bash
# Installs what building and testing Varnok needs, from Debian's packages only.
# Idempotent: a machine that already has everything is left alone (no apt call at all).
# Also generates the ja_JP.UTF-8 locale that the Japanese runs under Wine need.
# Uses sudo when not run as root.
set -euo pipefail

packages=(make cmake g++ python3 g++-mingw-w64-i686 wine wine32:i386 rbldnsd iproute2 googletest
          libbenchmark-dev clang libclang-rt-14-dev valgrind zip cppcheck clang-tidy git locales
          xvfb fonts-ipafont-gothic fonts-wine x11-apps imagemagick)
# xvfb: the window's tests run it on a virtual display; fonts-ipafont-gothic: Japanese glyphs
# for it, monospaced (IPAGothic) and proportional (IPAPGothic, which the Japanese window is
# shown in, as a Japanese Windows shows its own proportional font); fonts-wine: Wine's own fonts (Tahoma's stand-in, Marlett for a frame's buttons);
# x11-apps (xwd) and imagemagick: its screenshots, taken from that display as PNG.

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# Which of the packages are missing (an i386 package is queried with its architecture).
missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "install.sh: installing ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo_cmd[@]}" dpkg --add-architecture i386
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# varnok-try's Japanese texts are tested under Wine with LANG=ja_JP.UTF-8, which Wine turns into a
# Japanese Windows (code page 932); that needs the locale generated on this machine.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    echo "install.sh: generating the ja_JP.UTF-8 locale"
    if ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'ja_JP.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen > /dev/null
    fi
    "${sudo_cmd[@]}" locale-gen > /dev/null
fi
