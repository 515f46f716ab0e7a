#!/usr/bin/env python3
"""Bad input files for every ifmt: a directory, an empty file, a binary
file, a file with a NUL byte, a single line of 1 MB, non-ASCII text.

Each run must end in order (harness.judge). A directory cannot be opened:
the file prompt comes again, no reader starts, and standard error names
it (status 1: the answers are piped). The column, ENDF and library readers
go on with the dialogue (status 0, or 1 when a later answer, out of step
now, is taken for a file name that cannot be opened); the group table
reader (ifmt 1, 4 and any other) may end the program with a message
naming the file's line (status 1), as its header and value lines have no
other way out when the answers are piped.
"""
import argparse
import os
import random
import sys

import harness

random.seed(1993)
FILES = {
    "empty": b"",
    "binary": bytes(random.getrandbits(8) for _ in range(4096)),
    "nul": b"title\n1 0\n0 0 2 3.0\n1 \x00 2\n2 3\n",
    "oneline": b"1.5 " * (1 << 18),
    "nonascii": "Énergie µ ü — ☢\n1 2\n2 3\n".encode() + b"\xe9\xff\x80 5 6\n3 4\n",
}
READER_ANSWERS = {1: b"", 2: b"0 0\n", 22: b"0\n", 3: b"125 1\n9999 99\n", 4: b"\n",
                  5: b"NI58P\n#\n"}
GOES_ON = (b"new file to read ?", b"give file name of input file", b"give mat,mt",
           b"give short reaction code name")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--timeout", type=float, default=30)
    a = ap.parse_args()
    program = os.path.abspath(os.path.join(a.bin, "vanto"))

    faults = []
    for ifmt, reader in READER_ANSWERS.items():
        for kind in ["directory"] + list(FILES):
            answers = kind.encode() + b"\n0 1\n0 1.0\n" + str(ifmt).encode() + b"\n" + reader + b"OK\nn\nn\n"

            def prepare(scratch, kind=kind):
                if kind == "directory":
                    os.mkdir(os.path.join(scratch, kind))
                else:
                    with open(os.path.join(scratch, kind), "wb") as f:
                        f.write(FILES[kind])

            import tempfile
            scratch = tempfile.mkdtemp(prefix="vanto-badfile-")
            prepare(scratch)
            try:
                r = harness.run(program, answers, timeout=a.timeout, cwd=scratch)
            finally:
                import shutil
                shutil.rmtree(scratch, ignore_errors=True)
            label = f"ifmt {ifmt}, {kind}"
            group_table = ifmt in (1, 4)
            found = harness.judge(r, a.timeout)
            went_on = any(p in r.out.split(b"give ifmt", 1)[-1] for p in GOES_ON)
            not_opened = b'not all input could be read: file "' in r.err
            if r.status is not None:
                if kind == "directory":
                    if r.out.count(b"give file name of input file") < 2 or b"give ifee,lay" in r.out:
                        found.append("a directory was taken as an input file")
                    if r.status != 1 or b'file "directory" (is a directory)' not in r.err:
                        found.append(f"the directory is not named: status {r.status}, {r.err!r}")
                elif r.status == 0 or (r.status == 1 and not_opened):
                    if not went_on:
                        found.append(f"the dialogue did not go on; output ends {r.out[-200:]!r}")
                elif not group_table or b"line" not in r.err:
                    found.append(f"status {r.status}, and the message does not name the line: {r.err!r}")
            faults += [f"{label}: {f}" for f in found]
            print(f"{label}: status {r.status}{' ' + r.err.decode('latin-1').strip() if r.err else ''}")
    return harness.report(faults, len(READER_ANSWERS) * (len(FILES) + 1))


if __name__ == "__main__":
    sys.exit(main())
