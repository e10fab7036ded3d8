#!/usr/bin/env python3
"""Prints the compiler of a compile commands file's first entry, for scripts/analyse.sh, which
asks it for its target and its header search list.

usage: analyse-compiler.py DATABASE"""
import json
import shlex
import sys

with open(sys.argv[1]) as f:
    entry = json.load(f)[0]
print(entry["arguments"][0] if "arguments" in entry else shlex.split(entry["command"])[0])
