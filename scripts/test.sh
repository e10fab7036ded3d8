#!/usr/bin/env bash
# The project's whole test run, as `make test` and CI call it: installs what is missing, builds
# every configuration, runs all tests (native unit tests, the same under ASan and UBSan,
# Windows tests and end-to-end tests under Wine) in one ctest run inside the DNS sandbox,
# runs the soak at its smallest size, so that the script cannot break unseen, checks that the
# release builds twice the same, then runs the static analysis over the product and the tools
# and gives each fuzzer a short run. Compiler warnings are errors here: VARNOK_WERROR is on by
# default, and set on again for each tree, whose cache may hold it switched off by hand.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/install.sh"

jobs=$(nproc)
# Every tree is configured with warnings as errors; the fuzz tree, which fuzz/run.sh builds,
# keeps the setting in its cache. A failed configure's log stays under build/.
mkdir -p build
for preset in native sanitize win32 fuzz; do
    log=build/configure-$preset.log
    cmake --preset "$preset" -DVARNOK_WERROR=ON > "$log" 2>&1 || { cat "$log"; exit 1; }
    rm -f "$log"
done
for preset in native sanitize win32; do
    echo "== build: $preset"
    cmake --build --preset "$preset" -j "$jobs"
done

# One ctest run over the three build trees.
printf 'subdirs("native" "sanitize" "win32")\n' > build/CTestTestfile.cmake

echo "== tests"
"$top/scripts/run-in-wine-sandbox.sh" \
    ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600

echo "== soak, at its smallest size (tests/soak.sh alone runs 100,000 messages)"
"$top/tests/soak.sh" --messages 4000 --big-header 1

echo "== reproducible release: two clean builds of HEAD"
"$top/scripts/reproduce.sh"

echo "== static analysis"
"$top/scripts/analyse.sh" build/native build/win32

echo "== fuzzing, 30 s per target"
"$top/fuzz/run.sh" 30
