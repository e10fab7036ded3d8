#!/usr/bin/env bash
# Installs what building and testing Varnok needs, from Debian's packages only.
# Idempotent: a machine that already has everything is left alone (no apt call at all).
# Uses sudo when not run as root.
set -euo pipefail

packages=(make cmake g++ python3 g++-mingw-w64-i686 wine wine32:i386 rbldnsd iproute2 googletest
          libbenchmark-dev clang libclang-rt-14-dev valgrind zip cppcheck clang-tidy git)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# Which of the packages are missing (an i386 package is queried with its architecture).
missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install.sh: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
