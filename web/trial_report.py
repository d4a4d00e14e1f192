#!/usr/bin/env python3
"""Summarises a `ninja -k 0` log of the browser trial build: which game sources fail to
compile with emscripten, why (grouped by known cause), and what the link misses.

Usage: trial_report.py NINJA_LOG SRC_DIR   (prints the report; the first line is a summary)
"""
import collections
import os
import re
import subprocess
import sys

# Known causes, tried in order on each error line: (name, pattern).
CAUSES = [
    ("no <coroutine> (libc++ 13 has <experimental/coroutine> only)", r"'coroutine' file not found"),
    ("coroutine handoff needs wasm tail calls (-mtail-call)", r"'tail-call' feature not enabled"),
    ("coroutine_handle::resume is not const", r"'this' argument to member function 'resume'"),
    ("std::coroutine names missing", r"coroutine_handle|coroutine_traits|noop_coroutine|suspend_(always|never)"),
    # A deleted to_chars call leaves its `auto` result typed void.
    ("no float to_chars/from_chars", r"to_chars|from_chars|incomplete type 'void'"),
    ("constinit of a non-constexpr object", r"constinit|constant initiali[sz]er"),
    ("header missing on the web", r"file not found"),
    ("a clang warning GCC does not give", r"\[-Werror,-W"),
]

ERROR = re.compile(r"^(?P<file>[^:\s]+\.(?:cpp|h|hpp)):(?P<line>\d+):\d+: (?:fatal )?error: (?P<msg>.*)$")
BARE_ERROR = re.compile(r"^error: (?P<msg>.*)$")  # from the back end: no file or line
FAILED = re.compile(r"^FAILED: .*?\.dir/(?P<src>.+?\.cpp)\.o")
UNDEFINED = re.compile(r"undefined symbol: (?P<sym>\S+)")


def demangle(symbols):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True, check=True)
        return out.stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return symbols


def cause_of(msg):
    for name, pattern in CAUSES:
        if re.search(pattern, msg):
            return name
    return "other"


def source_name(path, src_dir):
    """src/... for a path inside the sources (absolute or as CMake mangles it)."""
    marker = "/src/"
    path = "/" + path.lstrip("/")
    if os.path.realpath(path).startswith(src_dir + "/"):
        return os.path.relpath(os.path.realpath(path), os.path.dirname(src_dir))
    i = path.rfind(marker)
    return path[i + 1:] if i >= 0 else path


def main():
    log_path, src_dir = sys.argv[1], sys.argv[2]
    lines = open(log_path, encoding="utf-8", errors="replace").read().splitlines()
    src_dir = os.path.realpath(src_dir)
    total = sum(1 for _, _, files in os.walk(src_dir) for f in files if f.endswith(".cpp"))

    failed = []  # sources whose object failed, in log order
    errors = collections.OrderedDict()  # file with the error -> [(line, msg)]
    breaks = collections.defaultdict(set)  # file with the error -> sources it stops
    undefined = collections.Counter()
    link_failed = link_reached = False
    current = None  # the failing source whose compiler output is being read
    for line in lines:
        m = FAILED.match(line)
        if m:
            current = source_name(m.group("src"), src_dir)
            failed.append(current)
            continue
        if line.startswith("FAILED:") and "trial_link" in line:
            link_failed = True
            current = None
        if line.startswith("["):
            current = None
        if "Linking CXX executable trial_link" in line:
            link_reached = True
        m = ERROR.match(line)
        if m:
            rel = source_name(m.group("file"), src_dir)
            entry = (int(m.group("line")), m.group("msg"))
            errors.setdefault(rel, [])
            if entry not in errors[rel]:
                errors[rel].append(entry)
            if current:
                breaks[rel].add(current)
        m = BARE_ERROR.match(line)
        if m and current:
            entry = (0, m.group("msg"))
            errors.setdefault(current, [])
            if entry not in errors[current]:
                errors[current].append(entry)
            breaks[current].add(current)
        m = UNDEFINED.search(line)
        if m:
            undefined[m.group("sym")] += 1

    if not link_reached:
        link = "link not reached"
    elif link_failed:
        link = f"link fails ({len(undefined)} undefined symbols)"
    else:
        link = "links"
    print(f"{len(failed)} of {total} sources fail to compile; {link}")

    causes = collections.Counter()
    for msgs in errors.values():
        for _, msg in msgs:
            causes[cause_of(msg)] += 1
    if causes:
        print("\nErrors by cause:")
        for name, n in causes.most_common():
            print(f"  {n:4}  {name}")
    if errors:
        print("\nErrors by file (where reported; how many failing sources it stops):")
        for rel, msgs in errors.items():
            print(f"  {rel} ({len(breaks[rel])})")
            for line_no, msg in msgs[:6]:
                print(f"    {line_no}: {msg}")
            if len(msgs) > 6:
                print(f"    ... {len(msgs) - 6} more")
    if failed:
        print("\nFailing sources by folder:")
        for folder, n in collections.Counter(os.path.dirname(f) for f in failed).most_common():
            print(f"  {n:4}  {folder}")
    if undefined:
        print("\nUndefined at link:")
        for sym in sorted(demangle(list(undefined))):
            print(f"  {sym}")


if __name__ == "__main__":
    main()
