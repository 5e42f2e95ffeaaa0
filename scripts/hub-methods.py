#!/usr/bin/env python3
"""Lists every method that more than one hub interface declares.

usage: scripts/hub-methods.py [<root>]

The windows reach the hub through the interfaces in
source/shell/QOR.Hub.*.h: each part of the window holds its own, and what
many parts need lives once in the shared context. A name declared in two
interfaces means two ways to reach one thing, so each name may stand in one
interface only; overloads of a name (a const and a mutable accessor) belong
together in one interface.

An interface is a class or struct with at least one pure virtual method;
each of its virtual methods counts, overrides excepted.
Classes without a pure virtual method (the service factories) are left
out. Exits 1 when a name is declared in two interfaces, 2 when no
interface is found.
"""
import glob
import os
import re
import sys

HEADERS = os.path.join("source", "shell", "QOR.Hub.*.h")
# Comments go, string and character literals become empty.
NOISE = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.S)
HEAD = re.compile(r"\b(?:class|struct)\s+(\w+)[^;{}()<>]*(?:<[^;{}]*>)?[^;{}()]*\{")
ACCESS = re.compile(r"\b(?:public|protected|private)\s*:")
METHOD = re.compile(r"^virtual\b[^(]*?(~?\w+)\s*\(")


def clean(text):
    return NOISE.sub(lambda m: '""' if m.group(0)[0] in "\"'" else " ", text)


def closing(text, start):
    """The index after the brace that closes the one before start."""
    depth, i = 1, start
    while depth:
        if i == len(text):
            raise ValueError("unbalanced braces")
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return i


def statements(body):
    """The body's declarations at its own level: an inline body (a
    method's, a nested class's) ends one and is skipped."""
    current, i = "", 0
    while i < len(body):
        c = body[i]
        if c == ";":
            yield current
            current = ""
        elif c == "{":
            i = closing(body, i + 1) - 1
            yield current
            current = ""
        else:
            current += c
        i += 1


def classes(text):
    """(name, body) of each class; a nested class is a body of its own."""
    for m in HEAD.finditer(text):
        yield m.group(1), text[m.end():closing(text, m.end()) - 1]


def interfaces(root):
    """(class, header, [method names]) of each interface."""
    for path in sorted(glob.glob(os.path.join(root, HEADERS))):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = clean(f.read())
        for name, body in classes(text):
            methods, pure = [], False
            for statement in statements(body):
                declared = " ".join(ACCESS.sub(" ", statement).split())
                m = METHOD.match(declared)
                if not m or re.search(r"\b(?:override|final)\b", declared):
                    continue
                methods.append(m.group(1))
                pure = pure or re.search(r"=\s*0$", declared) is not None
            if pure:
                yield name, os.path.relpath(path, root), methods


def main(argv):
    root = argv[0] if argv else "."
    found = list(interfaces(root))
    if not found:
        print(f"hub-methods: no interface in {os.path.join(root, HEADERS)}", file=sys.stderr)
        return 2
    owners = {}
    for name, path, methods in found:
        for method in dict.fromkeys(methods):
            owners.setdefault(method, []).append(f"{name} ({path})")
    twice = {m: o for m, o in owners.items() if len(o) > 1}
    for method in sorted(twice):
        print(f"{method} is declared in {len(twice[method])} interfaces: {', '.join(twice[method])}")
    if twice:
        print(f"hub-methods: {len(twice)} names declared in more than one interface, "
              f"{sum(map(len, twice.values()))} declarations (move each into one interface "
              "that its users share, or into the context)", file=sys.stderr)
        return 1
    print(f"hub-methods: {len(found)} interfaces, each method declared in one")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
