#!/usr/bin/env python3
"""Checks every #include of the tree against docs/include-rules.txt.

Prints each include that its folder's rule does not allow, a cycle among the
rules of src/, a cycle among the headers of src/, and a permission of a src/
rule that no file of its folder uses; exits 1 when there is one. Run from
anywhere: tools/check-includes.py [root]."""
import os
import re
import sys

LIBRARIES = {"qapf", "qInput", "qomgal"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_rules(path):
    rules = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if ":" not in line:
                sys.exit(f"{path}:{number}: a rule is '<folder>: <folders> [! <prefixes>]'")
            folder, rest = line.split(":", 1)
            allowed, _, never = rest.partition("!")
            rules[folder.strip().rstrip("/")] = (set(allowed.split()), never.split())
    return rules


def rule_for(rules, relative):
    best = None
    for folder in rules:
        if relative == folder or relative.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def own_src_folder(relative):
    """The src/ folder a file lives in ('match', 'sound/audio'), or None."""
    if not relative.startswith("src/"):
        return None
    return os.path.dirname(relative)[len("src/"):]


def named_folder(root, target):
    """What a quoted include with a folder names: a src/ folder or a library."""
    parts = target.split("/")
    if parts[0] in LIBRARIES:
        return parts[0]
    # The deepest folder of src/ that exists ("sound/audio" before "sound").
    for depth in range(len(parts) - 1, 0, -1):
        candidate = "/".join(parts[:depth])
        if os.path.isdir(os.path.join(root, "src", candidate)):
            return candidate
    return None


def find_cycle(graph):
    """One cycle of the directed graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def src_checks(root, rules, used, headers):
    """Cycles among the src/ rules and headers, and unused permissions."""
    faults = []
    src_rules = {folder[len("src/"):]: allowed for folder, (allowed, _) in rules.items()
                 if folder.startswith("src/") and not folder.endswith((".h", ".cpp"))}
    graph = {folder: {a for a in allowed if a in src_rules} for folder, allowed in src_rules.items()}
    cycle = find_cycle(graph)
    if cycle:
        faults.append("docs/include-rules.txt: the src/ rules form a cycle: " + " -> ".join(cycle))
    for folder, allowed in sorted(src_rules.items()):
        for other in sorted(allowed):
            if other in src_rules and other not in used.get(folder, set()):
                faults.append(f"docs/include-rules.txt: src/{folder} may include {other}/, "
                              "but no file there does")
    cycle = find_cycle(headers)
    if cycle:
        faults.append("src/: headers include each other in a cycle: " + " -> ".join(cycle))
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    rules = read_rules(os.path.join(root, "docs", "include-rules.txt"))
    faults = []
    used = {}  # src folder -> src folders its files include
    headers = {}  # src header -> src headers it includes
    for top in ("framework", "input", "animation", "src", "tests", "bench", "fuzz", "tools"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root)
                rule = rule_for(rules, relative)
                if rule is None:
                    faults.append(f"{relative}: no rule in docs/include-rules.txt")
                    continue
                allowed, never = rules[rule]
                own = own_src_folder(relative)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = m.groups()
                        where = f"{relative}:{number}: {kind}{target}{'>' if kind == '<' else kind}"
                        if any(target.startswith(p) for p in never):
                            faults.append(f"{where}: {rule} never includes this")
                            continue
                        if "/" not in target:
                            continue
                        named = named_folder(root, target)
                        if named is None:
                            continue  # a system or third-party header
                        if own is not None and kind == '"':
                            used.setdefault(own, set()).add(named)
                            if name.endswith(".h"):
                                headers.setdefault(relative[len("src/"):], set()).add(target)
                        if own is not None and (named == own or named.startswith(own + "/")):
                            continue  # the folder itself or its own private subfolders
                        if named not in allowed:
                            faults.append(f"{where}: {rule} may not include {named}/")
    faults += src_checks(root, rules, used, headers)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-includes: {len(faults)} include(s) break docs/include-rules.txt")
        return 1
    print("check-includes: every include follows docs/include-rules.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
