#!/usr/bin/env python3
"""Lists the members and functions that the code declares but never uses.

usage: scripts/dead-members.py [--allow <file>] [<root>]

A name declared in a header of source/ (a class member, a method, a free
function) counts as used when it appears anywhere else than on the lines
that declare or define it: in the program, the tests, the tools, the
benchmarks or the resources (the pages call the bridges' methods by name).
Names are compared as words, so a name that any class uses keeps every
member of that name: the check misses some dead members and never calls a
used one dead. Constructors, destructors, operators and overrides are left
out, and so are the fields of a class with a defaulted comparison. Headers that nothing includes
are listed too. The names in the allow file (scripts/dead-members.allow,
"Class::Name" or "path/of/header.h", one a line, "#" starts a comment) are
known and kept. Exits 1 when it lists anything, 2 when ctags is missing.
"""
import json
import os
import re
import shutil
import subprocess
import sys

WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SEARCHED = ("source", "tests", "tools", "bench", "resources")
TEXT = (".h", ".hpp", ".cpp", ".cc", ".c", ".ui", ".qrc", ".html", ".js",
        ".css", ".txt", ".cmake", ".ini", ".json", ".py", ".sh")
KINDS = {"member", "prototype", "function"}


def files_under(root):
    for top in SEARCHED:
        for folder, dirs, names in os.walk(os.path.join(root, top)):
            # The checks' own fixtures would count as uses.
            dirs[:] = [d for d in dirs if not d.startswith(".") and "fixture" not in d]
            for name in names:
                if name.endswith(TEXT):
                    yield os.path.relpath(os.path.join(folder, name), root)


def read_tags(root):
    """Every declaration and definition ctags finds in source/."""
    out = subprocess.run(
        ["ctags", "-R", "--languages=C++", "--langmap=C++:+.h",
         "--kinds-C++=+p", "--fields=+nKZS", "--extras=-F",
         "--output-format=json", "-f", "-", "source"],
        cwd=root, check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get("_type") == "tag":
            yield tag


def occurrences(root, files):
    """Word -> set of (file, line) where it stands; file -> its includes."""
    where, includes = {}, {}
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8",
                  errors="replace") as f:
            for number, text in enumerate(f, 1):
                m = INCLUDE.match(text)
                if m:
                    includes.setdefault(os.path.basename(m.group(1)), set()).add(path)
                    continue
                for word in WORD.findall(text):
                    where.setdefault(word, set()).add((path, number))
    return where, includes


def declaration(root, tag, cache={}):
    """The declaration's text from its first line to its ; or {."""
    path = tag["path"]
    if path not in cache:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            cache[path] = f.read().splitlines()
    text = ""
    for line in cache[path][tag["line"] - 1:tag["line"] + 9]:
        text += line + "\n"
        if re.search(r"[;{]", line):
            break
    return text


def candidates(root, tags):
    """Declarations in headers that a use would have to name."""
    classes = {t["name"] for t in tags if t.get("kind") in ("class", "struct")}
    # A defaulted comparison reads every field without naming it.
    compared = {t.get("scope") for t in tags
                if t["name"] in ("operator ==", "operator==", "operator <=>", "operator<=>")
                and "default" in declaration(root, t)}
    for t in tags:
        if t.get("kind") not in KINDS or not t["path"].endswith(".h"):
            continue
        name = t["name"]
        if (name in classes or name.startswith(("~", "operator"))
                or (t.get("kind") == "member" and t.get("scope") in compared)
                or re.search(r"\b(override|final)\b", declaration(root, t))):
            continue
        if t.get("kind") == "function" and not t.get("scope"):
            continue  # an inline free function defined in a header is its own use
        yield t


def main(argv):
    allow_file, root = None, "."
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--allow":
            allow_file = args.pop(0)
        else:
            root = a
    if shutil.which("ctags") is None:
        print("dead-members: ctags (universal-ctags) is missing", file=sys.stderr)
        return 2
    allow_file = allow_file or os.path.join(root, "scripts", "dead-members.allow")
    allowed = set()
    if os.path.exists(allow_file):
        with open(allow_file, encoding="utf-8") as f:
            allowed = {l.split("#")[0].strip() for l in f} - {""}

    tags = list(read_tags(root))
    where, includes = occurrences(root, list(files_under(root)))
    declared = {}
    for t in tags:
        declared.setdefault(t["name"], set()).add((t["path"], t["line"]))

    found = []
    for t in candidates(root, tags):
        name = t["name"]
        uses = where.get(name, set()) - declared.get(name, set())
        scope = t.get("scope", "")
        label = f"{scope.split('::')[-1]}::{name}" if scope else name
        if not uses and label not in allowed:
            found.append(f"{t['path']}:{t['line']}: {label} is used nowhere")
    for path in sorted(p for p in files_under(root)
                       if p.startswith("source/") and p.endswith(".h")):
        if os.path.basename(path) not in includes and path not in allowed:
            found.append(f"{path}: included by nothing")

    for line in sorted(set(found)):
        print(line)
    if found:
        print(f"dead-members: {len(set(found))} unused declarations "
              f"(remove them, or name them in {os.path.relpath(allow_file, root)})",
              file=sys.stderr)
        return 1
    print("dead-members: every declared member is used")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
