#!/usr/bin/env python3
"""Picks the project's own files out of a build tree's compile commands, for scripts/analyse.sh:
each file of check/, contract/, log/, zones/, host/, client_side/, engine/, console/, tests/rig/ and
tests/support/ once, though a source built into several targets (the stand-in host's variants)
has an entry for each.

usage: analyse-our-files.py DATABASE TOP WORK
Writes WORK/compile_commands.json (those entries) and WORK/files (their paths, each ended by a
NUL, in name order). Fails when the tree compiles none of them."""
import json
import os
import re
import sys

database, top, work = sys.argv[1:]
ours = re.compile(re.escape(top) + r'/(check|contract|log|zones|host|client_side|engine|console|tests/rig|tests/support)/')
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
