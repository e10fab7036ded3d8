#!/usr/bin/env python3
"""Picks the project's own files out of a build tree's compile commands, for scripts/analyse.sh:
each file of the folders ANALYSED names once, though a source built into several targets (the
stand-in host's variants) has an entry for each.

usage: analyse-our-files.py DATABASE TOP WORK
Writes WORK/compile_commands.json (those entries), WORK/files (their paths, each ended by a
NUL, in name order) and WORK/header-filter (the regular expression of the same folders'
headers, for clang-tidy's --header-filter). Fails when the tree compiles none of them."""
import json
import os
import re
import sys

# The folders the static analysis reads: the product, the tools and what the tests' programs
# share with them. Their list is here alone.
ANALYSED = ['check', 'contract', 'log', 'zones', 'host', 'client_side', 'engine', 'console',
            'window', 'tests/rig', 'tests/support']

database, top, work = sys.argv[1:]
folders = '|'.join(re.escape(folder) for folder in ANALYSED)
ours = re.compile(re.escape(top) + r'/(' + folders + r')/')
seen, kept = set(), []
with open(database) as f:
    entries = json.load(f)
for entry in entries:
    path = os.path.join(entry['directory'], entry['file'])
    if ours.match(path) and path not in seen:
        seen.add(path)
        kept.append(entry)
if not kept:
    sys.exit(f'analyse: {database} compiles none of our files')
with open(os.path.join(work, 'compile_commands.json'), 'w') as f:
    json.dump(kept, f, indent=1)
with open(os.path.join(work, 'files'), 'w') as f:
    f.write(''.join(path + '\0' for path in sorted(seen)))
# clang-tidy reads a POSIX extended expression: only its own special characters are escaped.
def extended(text):
    return re.sub(r'([.^$|()\[\]{}*+?\\])', r'\\\1', text)
with open(os.path.join(work, 'header-filter'), 'w') as f:
    f.write(extended(top) + '/(' + '|'.join(map(extended, ANALYSED)) + r')/(.*/)?[^/]*\.h$')
