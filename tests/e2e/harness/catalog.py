"""varnok-try's message catalog, engine/findings/texts.inc, read as the tool is built from it, for
the tests that compare a run's lines with the catalog's own texts: catalog() {name: (English,
Japanese)}, fill(template, arguments), said(name, language, arguments) -> lines. The reading
is the tests' own, apart from the tool's: where the two disagree on a text, a test fails."""
import functools
import os
import re

from .sandbox import TOP

TEXTS = os.path.join(TOP, "engine", "findings", "texts.inc")


@functools.lru_cache(maxsize=None)
def catalog(path=TEXTS):
    """The catalog: {name: (English, Japanese)}, each text's C string literals joined and
    their escapes read."""
    with open(path, encoding="utf-8") as f:
        source = re.sub(r"//[^\n]*", "", f.read())
    texts = {}
    for entry in re.finditer(r"(?:CATALOG|CONSOLE|WINDOW)_TEXT\(\s*(\w+)\s*,((?:\s*\"(?:[^\"\\]|\\.)*\"\s*,?)+)\)",
                             source):
        parts = [[]]
        for literal, comma in re.findall(r"\"((?:[^\"\\]|\\.)*)\"\s*(,?)", entry.group(2)):
            parts[-1].append(literal.replace('\\"', '"').replace("\\n", "\n")
                             .replace("\\\\", "\\"))
            if comma:
                parts.append([])
        english, japanese = ("".join(p) for p in parts[:2])
        texts[entry.group(1)] = (english, japanese)
    return texts


def fill(template, *arguments):
    """A catalog text with its placeholders filled, as the tool fills them."""
    def one(match):
        index = int(match.group(1)) - 1
        if index >= len(arguments):
            return ""
        argument = str(arguments[index])
        if match.group(2) is None:
            return argument
        nouns = match.group(2).split("|")
        return argument + " " + (nouns[0] if argument == "1" else nouns[-1])
    return re.sub(r"\{([1-9])(?::([^}]*))?\}", one, template).replace("{{", "{")


def said(name, language, *arguments):
    """The lines a catalog text is said in, in language ("en" or "ja")."""
    return fill(catalog()[name][1 if language == "ja" else 0], *arguments).split("\n")
