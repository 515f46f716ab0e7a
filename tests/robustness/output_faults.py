#!/usr/bin/env python3
"""Faults of the outputs and of the run are said, and the dialogue goes on
where it can.

  - a plot file that is a FIFO whose reader quit: the plot file is named as
    failed (Broken pipe), the dialogue goes on to its end, status 1;
  - a file size limit (ulimit -f) with the signal it sends at its default
    (which would end the process): the write fails (File too large), the
    old plot file, printer stream and PDF stay, status 1;
  - VANTO_MAX_POINTS beyond the memory a run may have (ulimit -v): one line
    that memory ran out, status 1, no core dump; --version and --help with
    a bad VANTO_MAX_POINTS say nothing of it;
  - a page-writer module cut short or not a library: the plot file is
    refused with the reason, the dialogue goes on, status 1.
"""
import argparse
import os
import resource
import shutil
import stat
import subprocess
import sys
import tempfile
import threading
import time

import harness
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from output import Output  # noqa: E402

PLOT = b"0 1\n1 1.0\n2\n1 0\n"
FAILED = b"vanto: not all output was written: "


def last_error_line(r):
    lines = r.err.splitlines()
    return lines[-1] if lines else b""


def fifo_reader_quits(program, data, timeout):
    faults = []
    scratch = tempfile.mkdtemp(prefix="vanto-fifo-")
    try:
        fifo = os.path.join(scratch, "plotter")
        os.mkfifo(fifo)
        got = []

        def reader():
            with open(fifo, "rb") as f:
                got.append(f.read(20))  # the header, then the reader quits

        t = threading.Thread(target=reader, daemon=True)
        t.start()
        p = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             cwd=scratch, env=harness.environment())
        out = Output(p.stdout.fileno())
        out.start()
        p.stdin.write(data.encode() + b"\n" + PLOT + b"CH\n14\n" + fifo.encode() + b"\n17\nHP\nn\n")
        p.stdin.flush()
        t.join(timeout)
        if not got or not got[0].startswith(b" i300;"):
            faults.append(f"the reader got {got!r}")
        time.sleep(0.3)
        # Then the plot file is closed, after its reader quit.
        p.stdin.write(b"OK\nn\n")
        p.stdin.close()
        try:
            status = p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
            return ["did not end"]
        out.join(2)
        err = p.stderr.read()
        if status != 1:
            faults.append(f"status {status}, expected 1")
        if b" write error on the plot file " + fifo.encode() + b": Broken pipe; the plot file is incomplete" \
                not in out.data:
            faults.append("no console line for the plot file")
        if not out.data.rstrip().endswith(harness.STOP):
            faults.append("the dialogue did not go on to its end")
        lines = err.splitlines()
        want = FAILED + b'plot file "' + fifo.encode() + b'" (Broken pipe)'
        if not lines or lines[-1] != want:
            faults.append(f"last line on standard error {lines[-1:]!r}, expected {want!r}")
        if not os.path.exists(fifo) or not stat.S_ISFIFO(os.lstat(fifo).st_mode):
            faults.append("the FIFO was replaced")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return [f"FIFO whose reader quit: {f}" for f in faults]


def file_size_limit(program, data, timeout):
    """ulimit -f 3: SIGXFSZ left at its default action."""
    faults = []
    old = {"COM1": b"an old plot\r\n" * 200, "LPT1": b"an old printer stream" * 100,
           "fig.pdf": b"%PDF-1.5 an old figure\n" * 100}
    cases = [("COM1", b"HP\nn\nOK\nn\n", b'plot file "COM1"'),
             ("fig.pdf", b"CH\n14\nfig.pdf\n17\nHP\nn\nOK\nn\n", b'plot file "fig.pdf"'),
             ("LPT1", b"EP\n17\nOK\nn\n", b'printer "LPT1"')]

    def limit(_):
        resource.setrlimit(resource.RLIMIT_FSIZE, (3000, 3000))

    for name, tail, label in cases:
        scratch = tempfile.mkdtemp(prefix="vanto-fsize-")
        try:
            with open(os.path.join(scratch, name), "wb") as f:
                f.write(old[name])
            r = harness.run(program, data.encode() + b"\n" + PLOT + tail, cwd=scratch, timeout=timeout,
                            preexec=limit)
            found = harness.judge(r, timeout, check_plots=False)
            if r.status != 1:
                found.append(f"status {r.status}, expected 1")
            if last_error_line(r) != FAILED + label + b" (File too large)":
                found.append(f"last line on standard error {last_error_line(r)!r}")
            if name.encode() + b" is left as it was" not in r.out:
                found.append("no console line that the old file is kept")
            if open(os.path.join(scratch, name), "rb").read() != old[name]:
                found.append("the old file was changed")
            stray = [n for n in os.listdir(scratch) if n != name]
            if stray:
                found.append(f"files left: {stray}")
            faults += [f"file size limit, {name}: {f}" for f in found]
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    return faults


def sanitized(program):
    """AddressSanitizer reserves far more address space than a limit of
    the memory leaves: such a build cannot run under ulimit -v."""
    with open(program, "rb") as f:
        return b"__asan_init" in f.read()


def memory(program, data, timeout):
    faults = []
    env = harness.environment(["VANTO_MAX_POINTS=abc"])
    for option in ("--version", "--help"):
        p = subprocess.run([program, option], env=env, capture_output=True, timeout=timeout)
        if p.returncode != 0 or p.stderr:
            faults.append(f"{option} with VANTO_MAX_POINTS=abc: status {p.returncode}, stderr {p.stderr!r}")
    if sanitized(program):
        print("SKIP out of memory: a sanitizer build cannot run under a memory limit")
        return faults

    def small(_):
        resource.setrlimit(resource.RLIMIT_AS, (100 << 20, 100 << 20))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    r = harness.run(program, data.encode() + b"\n" + PLOT + b"OK\nn\n", env=["VANTO_MAX_POINTS=10000000"],
                    timeout=timeout, preexec=small)
    if r.status != 1:
        faults.append(f"out of memory: status {r.status}, expected 1; stderr {r.err[-300:]!r}")
    if r.err != b"vanto: out of memory; the run ends here\n":
        faults.append(f"out of memory: standard error {r.err[-300:]!r}")
    # The same limit with the points a run needs: the session runs.
    r = harness.run(program, data.encode() + b"\n" + PLOT + b"OK\nn\n", timeout=timeout, preexec=small)
    faults += [f"memory limit, default points: {f}" for f in harness.judge(r, timeout, allow_error=False)]
    return faults


def cut_module(program, data, timeout):
    faults = []
    module = os.path.join(os.path.dirname(program), "vanto-cairo.so")
    whole = open(module, "rb").read()
    font = os.path.join(os.path.dirname(os.path.dirname(program)), "fonts", "ZEVA.FON")
    cases = [  # bytes kept, the reason said
        (5000, b"the file is cut short"),
        (len(whole) - 1, b"the file is cut short"),
        (40, b"not a shared library (no ELF header)"),
    ]
    for size, reason in cases:
        scratch = tempfile.mkdtemp(prefix="vanto-module-")
        try:
            bindir = os.path.join(scratch, "bin")
            os.makedirs(bindir)
            shutil.copy(program, bindir)
            with open(os.path.join(bindir, "vanto-cairo.so"), "wb") as f:
                f.write(whole[:size])
            work = os.path.join(scratch, "work")
            os.makedirs(work)
            shutil.copy(font, work)
            r = harness.run(os.path.join(bindir, "vanto"),
                            data.encode() + b"\n" + PLOT + b"CH\n14\nfig.pdf\n17\nHP\nn\nOK\nn\n",
                            cwd=work, timeout=timeout)
            found = harness.judge(r, timeout)
            if r.status != 1:
                found.append(f"status {r.status}, expected 1")
            said = b' cannot open the plot file "fig.pdf": cannot load the page writer ' + \
                os.path.join(bindir, "vanto-cairo.so").encode() + b": " + reason
            if said not in r.out:
                found.append(f"no line {said!r}")
            elif b" new file to read ?" not in r.out.split(said)[1]:
                found.append("the dialogue did not go on")
            if not last_error_line(r).startswith(FAILED + b'plot file "fig.pdf" (cannot load the page writer ' +
                                                 os.path.join(bindir, "vanto-cairo.so").encode() + b": " + reason):
                found.append(f"last line on standard error {last_error_line(r)!r}")
            if os.path.exists(os.path.join(work, "fig.pdf")):
                found.append("a fig.pdf was made")
            faults += [f"module of {size} bytes: {f}" for f in found]
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--timeout", type=float, default=30)
    a = ap.parse_args()
    program = os.path.abspath(os.path.join(a.bin, "vanto"))
    data = os.path.abspath(os.path.join(a.data, "columns", "xysig.dat"))
    faults = []
    for label, test in (("FIFO", fifo_reader_quits), ("file size limit", file_size_limit),
                        ("memory", memory), ("cut module", cut_module)):
        found = test(program, data, a.timeout)
        print(f"{label}: {len(found)} faults")
        faults += found
    return harness.report(faults)


if __name__ == "__main__":
    sys.exit(main())
