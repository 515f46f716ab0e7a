#!/usr/bin/env python3
"""Bad answers whose way on the dialogue lays down, one prompt each:

  - letters for ifee, lay: the program ends with a message naming what was
    expected, status 1;
  - letters for mat, mt of the ENDF reader: the file prompt again;
  - letters for the switch number of the menu: the menu again;
  - a 10,000-character reaction name: "not on the file", the prompt again;
  - bytes above 127 or an empty line for a yes/no question: yes.
Every run also ends in order (harness.judge).
"""
import argparse
import os
import sys

import harness

LONG = b"x" * 10000
HIGH = b"\xe9\xff\x80"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--timeout", type=float, default=20)
    a = ap.parse_args()
    program = os.path.abspath(os.path.join(a.bin, "vanto"))
    data = os.path.abspath(a.data)
    tape = "endf/jeff33_H1_sandy.endf"
    lib = "library/doscross-small.txt"
    cols = "columns/xysig.dat"
    plot = b"xysig.dat\n0 1\n1 1.0\n2\n1 0\n"
    cases = [
        ("letters for ifee, lay", [cols], b"xysig.dat\nabc def\n", 1,
         lambda r: b"expected ifee, lay" in r.err),
        ("letters for mat, mt", [tape], b"jeff33_H1_sandy.endf\n0 4\n0 1.0\n3\nabc def\n", 0,
         lambda r: r.out.count(b"give file name of input file") == 2),
        ("letters for the switch number", [cols], plot + b"CH\nabc\n17\nOK\nn\n", 0,
         lambda r: r.out.count(b"give one number between 1 and 17") == 2),
        ("a 10,000-character reaction name", [lib], b"doscross-small.txt\n0 4\n0 1.0\n5\n" + LONG + b"\n#\nn\n", 0,
         lambda r: b"THIS REACTION IS NOT ON THE FILE" in r.out and r.out.count(b"give short reaction code name") == 2),
        ("bytes above 127 for new file to read ?", [cols], plot + b"OK\n" + HIGH + b"\nn\n", 0,
         lambda r: b"Add new PLOT to the old one ?" in r.out),
        ("an empty line for new file to read ?", [cols], plot + b"OK\n\nn\n", 0,
         lambda r: b"Add new PLOT to the old one ?" in r.out),
    ]
    faults = []
    for label, files, answers, status, holds in cases:
        r = harness.run(program, answers, files, data, timeout=a.timeout)
        found = harness.judge(r, a.timeout)
        if r.status is not None:
            if r.status != status:
                found.append(f"status {r.status}, expected {status}")
            elif not holds(r):
                found.append(f"the dialogue did not go on as laid down; output ends {r.out[-300:]!r}")
        print(f"{label}: {'ok' if not found else 'FAULT'}")
        faults += [f"{label}: {f}" for f in found]
    return harness.report(faults, len(cases))


if __name__ == "__main__":
    sys.exit(main())
