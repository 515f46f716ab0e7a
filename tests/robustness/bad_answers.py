#!/usr/bin/env python3
"""Bad input at every prompt of one golden session (a tests/sessions case).

The session is run cut after every answer line (the end of input there),
and with each answer line replaced in turn by garbage: letters where
numbers may be asked, a number where a name may be asked, an empty line, a
line of 10,000 characters, bytes above 127; and numbers out of the ranges
asked for: too large for 32 bits, negative, zero. Every run must end in order
(harness.judge): within the time allowed, status 0 with the Stop line or
status 1 with a message, no sanitizer report, every plot file complete.
"""
import argparse
import concurrent.futures
import os
import sys

import harness

GARBAGE = {
    "letters": b"abc xyz",
    "number": b"7",
    "empty": b"",
    "long line": (b"12345 abc," * 1000),
    "bytes above 127": b"\xe9\xff\x80 \xc3\xa4\x9b 1",
    "huge numbers": b"2147483648 1e39 -1e39 99999999999",
    "negative numbers": b"-1 -1 -1 -1",
    "zeros": b"0 0 0 0",
}


def variants(lines):
    for k in range(len(lines) + 1):
        yield f"cut after answer {k}", b"".join(lines[:k])
    for i in range(len(lines)):
        for name, text in GARBAGE.items():
            changed = lines[:i] + [text + b"\n"] + lines[i + 1:]
            yield f"answer {i + 1} ({lines[i].rstrip()[:30]!r}) as {name}", b"".join(changed)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--timeout", type=float, default=10)
    ap.add_argument("case")
    a = ap.parse_args()

    cfg = harness.read_cfg(os.path.join(a.case, "session.cfg"))
    program = os.path.abspath(os.path.join(a.bin, cfg.get("program", "vanto")))
    a.data = os.path.abspath(a.data)
    with open(os.path.join(a.case, "answers.txt"), "rb") as f:
        lines = f.read().splitlines(keepends=True)
    files = cfg.get("files", "").split()
    env = cfg.get("env", "").split()

    def one(item):
        label, answers = item
        r = harness.run(program, answers, files, a.data, env, a.timeout)
        return label, harness.judge(r, a.timeout)

    runs = list(variants(lines))
    bad = 0
    workers = max(2, os.cpu_count() or 2)
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for label, faults in pool.map(one, runs):
            for f in faults:
                print(f"{label}: {f}")
                bad += 1
    print(f"{len(runs)} runs, {bad} faults")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
