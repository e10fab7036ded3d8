#!/usr/bin/env bash
# Runs clang-tidy on one file for scripts/analyse.sh, from the repository's root, with the
# compile commands in WORK: its output goes to a log of its own under WORK/tidy/, and a file
# with findings has that log's name added to WORK/tidy/failed.
# usage: analyse-tidy-file.sh WORK [CLANG-TIDY-ARG...] FILE
set -uo pipefail

work=$1 file=${!#}
shift
log=$work/tidy/$(printf "%s" "${file#"$PWD"/}" | tr / _).log
clang-tidy --quiet -p "$work" "$@" > "$log" 2>&1 || echo "$log" >> "$work/tidy/failed"
