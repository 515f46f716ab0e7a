#!/usr/bin/env python3
"""Memory stays bounded on input files without line ends.

For every ifmt VANTO reads a 64 MiB file that holds no line end, and the
same answers once more on a file of one short line. Each run must end in
order (harness.judge), and the peak memory of the run on the large file
(the child's maximum resident set, from wait4) may exceed that of the
small one by a few times the longest line kept (1 MiB), far less than
the file. (Both peaks include what the launching process held before the
program started, the same in both runs.)
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import harness

SIZE = 64 << 20
ALLOWED_GROWTH_KIB = 16 << 10
READER_ANSWERS = {1: b"", 2: b"0 0\n", 22: b"0\n", 3: b"125 1\n9999 99\n", 4: b"\n",
                  5: b"NI58P\n#\n"}


def run_measured(program, answers, scratch, timeout):
    """Runs program in scratch; (status, out, err, peak KiB), status None on a timeout."""
    with tempfile.TemporaryFile() as inp, tempfile.TemporaryFile() as out, \
            tempfile.TemporaryFile() as err:
        inp.write(answers)
        inp.seek(0)
        p = subprocess.Popen([program], stdin=inp, stdout=out, stderr=err, cwd=scratch,
                             env=harness.environment())
        deadline = time.monotonic() + timeout
        while True:
            pid, status, usage = os.wait4(p.pid, os.WNOHANG)
            if pid != 0:
                break
            if time.monotonic() > deadline:
                p.kill()
                os.wait4(p.pid, 0)
                p.returncode = -9
                return None, b"", b"", 0
            time.sleep(0.02)
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return p.returncode, out.read(), err.read(), usage.ru_maxrss


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--timeout", type=float, default=120)
    a = ap.parse_args()
    program = os.path.abspath(os.path.join(a.bin, "vanto"))

    scratch = tempfile.mkdtemp(prefix="vanto-longlines-")
    faults = []
    try:
        chunk = b"1.5 " * (1 << 18)  # 1 MiB of numbers, no line end
        with open(os.path.join(scratch, "large"), "wb") as f:
            for _ in range(SIZE // len(chunk)):
                f.write(chunk)
        with open(os.path.join(scratch, "small"), "wb") as f:
            f.write(b"1.5 1.5 1.5 1.5")
        for ifmt, reader in READER_ANSWERS.items():
            peaks = {}
            for name in ("small", "large"):
                answers = (name.encode() + b"\n0 1\n0 1.0\n" + str(ifmt).encode() + b"\n" +
                           reader + b"OK\nn\nn\n")
                status, out, err, peak = run_measured(program, answers, scratch, a.timeout)
                r = harness.Run(status, out, err, {})
                faults += [f"ifmt {ifmt}, {name} file: {f}" for f in harness.judge(r, a.timeout)]
                peaks[name] = peak
            grown = peaks["large"] - peaks["small"]
            print(f"ifmt {ifmt}: peak {peaks['small']} KiB on the small file, "
                  f"{peaks['large']} KiB on the {SIZE >> 20} MiB file")
            if grown > ALLOWED_GROWTH_KIB:
                faults.append(f"ifmt {ifmt}: peak memory grew by {grown} KiB on a file of "
                              f"{SIZE >> 10} KiB without line ends")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return harness.report(faults, 2 * len(READER_ANSWERS))


if __name__ == "__main__":
    sys.exit(main())
