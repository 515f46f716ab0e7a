#!/usr/bin/env python3
"""An ENDF tape changed while VANTO waits at its mat, mt prompt: cut short,
grown by the materials after a cut, or replaced by another tape (renamed
over it, as an editor or a download puts a file in place). The next
answer reads the tape as it is then, and one line says that the file
changed; a tape left as it is gives no such line.

The answers go through a pipe, one at a time: each waits for the prompt
before it, so the change comes between two answers as a user makes it.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import harness
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from output import Output  # noqa: E402

PROMPT = b" give mat,mt\n"
CHANGED = b" the file has changed: it is read again from its start\n"
START = b"tape.endf\n0 1\n0 1.0\n3\n"
T404 = "njoy_t404_endfb4_14mat.endf"
H1 = "jeff33_H1_sandy.endf"


def cut_at_material(data, mat):
    """The bytes of a tape up to the first record of material mat."""
    at = 0
    for line in data.splitlines(keepends=True):
        if line[66:70] == b"%4d" % mat:
            return data[:at]
        at += len(line)
    raise ValueError("no MAT %d" % mat)


def replace(path, data):
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.rename(path + ".new", path)


def rewrite(path, data):
    with open(path, "r+b") as f:
        f.write(data)
        f.truncate(len(data))


def session(program, endf, first, steps, timeout):
    """Runs VANTO on the tape first; each step is (change, answer): the
    change (a function of the tape's path, or None) is made once the
    prompt is there, then the answer is given. Returns the output."""
    scratch = tempfile.mkdtemp(prefix="vanto-tape-")
    path = os.path.join(scratch, "tape.endf")
    with open(path, "wb") as f:
        f.write(first)
    p = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, cwd=scratch, env=harness.environment())
    out = Output(p.stdout.fileno())
    out.start()
    try:
        p.stdin.write(START)
        p.stdin.flush()
        seen = 0
        for change, answer in steps:
            at = out.wait_for(PROMPT, timeout, seen)
            if at is None:
                raise RuntimeError("the prompt did not come; output:\n" + out.data.decode(errors="replace"))
            seen = at
            if change:
                change(path)
            p.stdin.write(answer)
            p.stdin.flush()
        p.stdin.close()
        p.wait(timeout=timeout)
        out.join(timeout)  # the last of the output, read after the end
        return p.returncode, out.data
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--timeout", type=float, default=20)
    a = ap.parse_args()
    program = os.path.abspath(os.path.join(a.bin, "vanto"))
    endf = os.path.join(a.data, "endf")
    with open(os.path.join(endf, T404), "rb") as f:
        t404 = f.read()
    with open(os.path.join(endf, H1), "rb") as f:
        h1 = f.read()
    first_seven = cut_at_material(t404, 1269)
    # After the curve read: the plot accepted, the tape and the program ended.
    end = b"OK\n9999 0\nn\n"

    cases = [
        # name, the tape at the start, steps, lines wanted in this order, changed lines
        ("replaced", h1,
         [(None, b"1296 102\n"), (lambda p: replace(p, t404), b"1296 102\n" + end)],
         [b" section MT=102 of MAT=1296 is not on the file", CHANGED, b" found: MT= 102",
          b"  NP=   333    INTERVALS:     4"], 1),
        ("grown", first_seven,
         [(None, b"1296 102\n"), (lambda p: rewrite(p, t404), b"1296 102\n" + end)],
         [b" section MT=102 of MAT=1296 is not on the file", CHANGED, b" found: MT= 102"], 1),
        ("cut", t404,
         [(None, b"0 0\n"), (lambda p: os.truncate(p, len(first_seven) + 100), b"1296 102\n"),
          (None, b"1163 1\n" + end)],
         [b" 14 materials on the file", CHANGED, b" section MT=102 of MAT=1296 is not on the file",
          b" found: MAT=1163"], 1),
        ("unchanged", t404, [(None, b"1296 999\n"), (None, b"1296 102\n" + end)],
         [b" section MT=999 of MAT=1296 is not on the file", b" found: MT= 102"], 0),
    ]
    faults = []
    for name, first, steps, lines, changed in cases:
        try:
            status, out = session(program, endf, first, steps, a.timeout)
        except (RuntimeError, subprocess.TimeoutExpired) as e:
            faults.append(f"{name}: {e}")
            continue
        if status != 0 or harness.STOP not in out:
            faults.append(f"{name}: exit status {status}, stop line {harness.STOP in out}")
        at = 0
        for line in lines:
            found = out.find(line, at)
            if found < 0:
                faults.append(f"{name}: no {line!r} after byte {at}")
                break
            at = found + len(line)
        if out.count(CHANGED) != changed:
            faults.append(f"{name}: the change was said {out.count(CHANGED)} times, not {changed}")
        if harness.SANITIZER.search(out):
            faults.append(f"{name}: sanitizer report")
    return harness.report(faults, len(cases))


if __name__ == "__main__":
    sys.exit(main())
