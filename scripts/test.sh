#!/usr/bin/env bash
# The project's whole test run, as `make test` and CI call it: installs what is missing, builds
# every configuration, runs all tests (native unit tests, the same under ASan and UBSan,
# Windows tests and end-to-end tests under Wine) in one ctest run inside the DNS sandbox,
# then gives each fuzzer a short run.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/install.sh"

jobs=$(nproc)
for preset in native sanitize win32; do
    echo "== build: $preset"
    cmake --preset "$preset" > "build-$preset.log" 2>&1 || { cat "build-$preset.log"; exit 1; }
    rm -f "build-$preset.log"
    cmake --build --preset "$preset" -j "$jobs"
done

# One ctest run over the three build trees.
printf 'subdirs("native" "sanitize" "win32")\n' > build/CTestTestfile.cmake

echo "== tests"
"$top/scripts/run-in-wine-sandbox.sh" \
    ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600

echo "== reproducible release: two clean builds of HEAD"
"$top/scripts/reproduce.sh"

if [ -x "$top/fuzz/run.sh" ]; then
    echo "== fuzzing, 30 s per target"
    "$top/fuzz/run.sh" 30
fi
