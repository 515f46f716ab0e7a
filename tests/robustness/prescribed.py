#!/usr/bin/env python3
"""Bad answers whose way on the dialogue lays down, one prompt each:

  - letters for ifee, lay: the program ends with a message naming what was
    expected, status 1;
  - letters for mat, mt of the ENDF reader: the file prompt again;
  - letters for the switch number of the menu: the menu again;
  - a 10,000-character reaction name: "not on the file", the prompt again;
  - bytes above 127 or an empty line for a yes/no question: yes;
  - a misspelt file name in an answer file: the banner again for every
    later answer, a line on standard error for each name, and status 1
    with the end-of-run line naming the first names;
  - answers that end before a file's curve is plotted, or in the menu:
    status 1, and a line says where they ended; answers that end at the
    question below the plot or between files: status 0, nothing said.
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
        ("a misspelt file name in an answer file", [cols], plot.replace(b"xysig", b"xysg") + b"OK\nn\n", 1,
         lambda r: r.out.count(b"give file name of input file") == 8 and r.err.splitlines() == [
             b'vanto: cannot open the input file "xysg.dat": No such file or directory',
             b'vanto: cannot open the input file "0 1": No such file or directory',
             b'vanto: cannot open the input file "1 1.0": No such file or directory',
             b'vanto: cannot open the input file "2": No such file or directory',
             b'vanto: cannot open the input file "1 0": No such file or directory',
             b'vanto: cannot open the input file "OK": No such file or directory',
             b'vanto: cannot open the input file "n": No such file or directory',
             b'vanto: not all input could be read: file "xysg.dat" (No such file or directory), '
             b'file "0 1" (No such file or directory), file "1 1.0" (No such file or directory) and 4 more']),
        ("answers that end at ifmt", [cols], b"xysig.dat\n0 1\n1 1.0\n", 1,
         lambda r: r.err == b'vanto: not all input could be read: the answers (they end before the curve of '
                           b'file "xysig.dat" is plotted, at "give ifmt")\n'),
        ("answers that end in the menu", [cols], plot + b"CH\n3\n", 1,
         lambda r: r.err == b'vanto: not all input could be read: the answers (they end in the switch menu, '
                           b'at "give curve number ikv1 to change (ikv1.le. 1)")\n'),
        ("answers that end at the question below the plot", [cols], plot, 0, lambda r: r.err == b""),
        ("answers that end after the menu's redraw", [cols], plot + b"CH\n17\n", 0, lambda r: r.err == b""),
        ("answers that end at new file to read ?", [cols], plot + b"OK\n", 0, lambda r: r.err == b""),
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
