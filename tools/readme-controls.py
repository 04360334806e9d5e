#!/usr/bin/env python3
"""Checks the README's controls table against the match's controls.

usage: readme-controls.py CONTROLS_TXT EN_XML README [--print]

The table under "### Controls" must be the rows of controls.txt (written by
keymapgen from the default key maps, read as content/gui/layouts/controls.py
reads it for the controls picture) in the English texts of en.xml. With
--print the expected table is printed instead (paste it into the README).
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content",
                                "gui", "layouts"))
import controls  # noqa: E402

HEADER = ["| in a match | keyboard | pad |", "|---|---|---|"]


def english(path):
    texts = {}
    for t in ElementTree.parse(path).getroot().iter("translation"):
        text = t.find("text")
        texts[t.get("id")] = (text.text or "").replace('\\"', '"') if text is not None else ""
    return texts


def expected_table(rows, texts):
    lines = list(HEADER)
    for label, keys, pad in rows:
        cell = lambda keys: " / ".join(texts.get(k, "?" + k) for k in keys)  # noqa: E731
        lines.append("| %s | %s | %s |" % (cell([label]), cell(keys), cell(pad)))
    return lines


def readme_table(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    start = lines.index("### Controls")
    table = []
    for line in lines[start + 1:]:
        if line.startswith("|"):
            table.append(line)
        elif table:
            break
    return table


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    expected = expected_table(controls.read_rows(sys.argv[1]), english(sys.argv[2]))
    if "--print" in sys.argv[4:]:
        print("\n".join(expected))
        return 0
    found = readme_table(sys.argv[3])
    if found == expected:
        return 0
    print("The README's controls table differs from the default key maps.")
    print("Expected:\n" + "\n".join(expected))
    print("Found:\n" + "\n".join(found))
    return 1


if __name__ == "__main__":
    sys.exit(main())
