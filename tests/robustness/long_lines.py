#!/usr/bin/env python3
"""Memory stays bounded on input files without line ends, and on piped
answer lines as long.

For every ifmt VANTO reads a 64 MiB file that holds no line end, and the
same answers once more on a file of one short line. Piped answers of one
64 MiB line (without a line end, and with one, followed by answers that
must still be read) are compared with the same answers of a short line in
the same way: a text answer (the file name) comes cut and is not found,
so the banner comes again (and the name that could not be opened makes the
status 1, named on standard error); a number answer (ifee, lay) cut that way
cannot be read and ends the program with status 1 and a message. Each run must end in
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
# Piped answers with one long line: what, the answers before it, the line's
# repeated text, what follows it, the status and what the output or the
# standard error must hold.
LONG_ANSWERS = [
    ("a file name without a line end", b"", b"name", b"", 1, b"not all input could be read: file \"namename"),
    ("a file name, then a plot", b"", b"name", b"\nsmall\n0 1\n0 1.0\n2\n0 0\nOK\nn\n", 1,
     b"points read in"),
    ("ifee, lay", b"small\n", b"1 ", b"\n0 1.0\n", 1, b"a line of more than 1048576 bytes"),
]


def write_answers(f, before, text, count, after):
    """Writes before, text count times and after to f, a MiB at a time, so
    that this process holds no copy of the long line."""
    f.write(before)
    per_chunk = max(1, (1 << 20) // len(text))
    chunk = text * per_chunk
    for _ in range(count // per_chunk):
        f.write(chunk)
    f.write(text * (count % per_chunk))
    f.write(after)


def run_measured(program, answers, scratch, timeout):
    """Runs program in scratch on the answers (bytes, or a function that
    writes them to a file); (status, out, err, peak KiB), status None on a
    timeout."""
    with tempfile.TemporaryFile() as inp, tempfile.TemporaryFile() as out, \
            tempfile.TemporaryFile() as err:
        if callable(answers):
            answers(inp)
        else:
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
        for what, before, text, after, want_status, want in LONG_ANSWERS:
            peaks = {}
            for name, count in (("short", 1), ("long", SIZE // len(text))):
                def answers(f, count=count):
                    write_answers(f, before, text, count, after)
                status, out, err, peak = run_measured(program, answers, scratch, a.timeout)
                r = harness.Run(status, out, err, {})
                faults += [f"answer {what}, {name} line: {f}" for f in harness.judge(r, a.timeout)]
                peaks[name] = peak
                if name == "long" and status != want_status:
                    faults.append(f"answer {what}: status {status}, expected {want_status}")
                if name == "long" and want not in out + err:
                    faults.append(f"answer {what}: {want!r} not said; stderr {err[-200:]!r}")
            grown = peaks["long"] - peaks["short"]
            print(f"answer {what}: peak {peaks['short']} KiB on a short line, "
                  f"{peaks['long']} KiB on a {SIZE >> 20} MiB line")
            if grown > ALLOWED_GROWTH_KIB:
                faults.append(f"answer {what}: peak memory grew by {grown} KiB on a piped answer "
                              f"line of {SIZE >> 10} KiB")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return harness.report(faults, 2 * len(READER_ANSWERS) + 2 * len(LONG_ANSWERS))


if __name__ == "__main__":
    sys.exit(main())
