#!/usr/bin/env python3
"""Outputs that cannot be written: the plot file, the printer LPT1 and the
screen PNG.

  - a plot-file name in a directory that does not exist;
  - each output under a path whose directory part is a regular file (no
    user, root neither, can create a file there);
  - a current directory that cannot be written: it is removed after the
    program has entered it (which stops root too); the input file is named
    by its full path then;
  - a full disk: a file size limit of 3000 bytes (SIGXFSZ ignored, so a
    write past it fails), which the plot file, the printer stream and the
    PNG all pass.

  - a device that is always full (/dev/full) for the plot file, the
    printer, the screen PNG and the console output.

Each case: a message that names the output and the reason, the dialogue
goes on to its orderly end (the Stop line), nothing is left half written,
and the run ends with status 1 and one last line on standard error that
names every output that failed. A run whose outputs were all written ends
with status 0 and nothing on standard error.
"""
import argparse
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading

import harness

PLOT = b"0 1\n1 1.0\n2\n1 0\n"  # ifee, lay; iun, fakt; ifmt; iskip, ichenn
FAILED = b"vanto: not all output was written: "


def failed_line(*outputs):
    """The last line of standard error that names the failed outputs."""
    return FAILED + b", ".join(outputs)


def end_faults(r, failed, stop_line=True):
    """The status, the Stop line (when the output can be seen) and the last
    line of standard error of a run whose outputs failed (failed: that
    line) or were all written (failed: None)."""
    if r.status is None:
        return []
    faults = []
    want = 1 if failed else 0
    if r.status != want:
        faults.append(f"exit status {r.status}, expected {want}")
    if stop_line and not r.out.rstrip().endswith(harness.STOP):
        faults.append(f"no Stop line at the end; output ends {r.out[-120:]!r}")
    lines = r.err.splitlines()
    if failed:
        if not lines or lines[-1] != failed:
            faults.append(f"last line on standard error {lines[-1:]!r}, expected {failed!r}")
        if sum(line.startswith(FAILED) for line in lines) != 1:
            faults.append("not exactly one line naming the failed outputs")
    elif r.err:
        faults.append(f"standard error not empty: {r.err[-300:]!r}")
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
    # Short: a plot-file name has 40 characters.
    place = tempfile.mkdtemp(prefix="vu-", dir="/tmp")
    regular = os.path.join(place, "regular")
    with open(regular, "w") as f:
        f.write("a regular file\n")

    def small_disk(_):
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (3000, 3000))

    def case(label, answers, env, expect, failed, gone_cwd=False, full_disk=False):
        scratch = tempfile.mkdtemp(prefix="vanto-cwd-")
        preexec = (lambda d: os.rmdir(d)) if gone_cwd else small_disk if full_disk else None
        r = harness.run(program, answers, env=env, timeout=a.timeout, cwd=scratch, preexec=preexec)
        shutil.rmtree(scratch, ignore_errors=True)
        # A plot file cut by a full disk cannot be complete; its message says so.
        found = harness.judge(r, a.timeout, check_plots=not full_disk) + end_faults(r, failed)
        text = r.out + r.err
        for e in expect:
            if e not in text:
                found.append(f"no message {e!r}")
        if r.status is not None and b"change switches:" not in r.out.split(expect[0])[-1] \
                and expect[0].startswith(b" cannot open the plot file"):
            found.append("the dialogue did not go on to the menu after the plot file failed")
        faults.extend(f"{label}: {f}" for f in found)
        print(f"{label}: status {r.status}")

    # A plot-file name in a directory that does not exist.
    missing = os.path.join(place, "no-such-dir", "plot.hpg").encode()
    case("plot file in a missing directory",
         data.encode() + b"\n" + PLOT + b"CH\n14\n" + missing + b"\n17\nHP\nn\n17\nOK\nn\n", [],
         [b' cannot open the plot file "' + missing + b'": No such file or directory'],
         failed_line(b'plot file "' + missing + b'" (No such file or directory)'))

    # Under a regular file.
    under = lambda name: os.path.join(regular, name)
    case("plot file under a regular file",
         data.encode() + b"\n" + PLOT + b"CH\n14\n" + under("plot.hpg").encode() + b"\n17\nHP\nn\n17\nOK\nn\n",
         [], [b' cannot open the plot file "' + under("plot.hpg").encode() + b'": Not a directory'],
         failed_line(b'plot file "' + under("plot.hpg").encode() + b'" (Not a directory)'))
    case("printer and screen PNG under a regular file",
         data.encode() + b"\n" + PLOT + b"EP\n17\nOK\nn\n",
         ["VANTO_PRINTER=" + under("LPT1"), "VANTO_SCREEN=png:" + under("screen.png")],
         [b" cannot open the printer " + under("LPT1").encode() + b": Not a directory",
          b"screen PNG " + under("screen.png").encode() + b": Not a directory"],
         failed_line(b'screen PNG "' + under("screen.png").encode() + b'" (Not a directory)',
                     b'printer "' + under("LPT1").encode() + b'" (Not a directory)'))

    # A current directory that cannot be written: COM1, LPT1, screen.png.
    case("current directory removed: plot file COM1",
         data.encode() + b"\n" + PLOT + b"HP\nn\n17\nOK\nn\n", ["VANTO_SCREEN=none"],
         [b' cannot open the plot file "COM1": No such file or directory'],
         failed_line(b'plot file "COM1" (No such file or directory)'), gone_cwd=True)
    case("current directory removed: printer LPT1 and screen PNG",
         data.encode() + b"\n" + PLOT + b"EP\n17\nOK\nn\n", ["VANTO_SCREEN=png:screen.png"],
         [b" cannot open the printer LPT1: No such file or directory",
          b"screen PNG screen.png: No such file or directory"],
         failed_line(b'screen PNG "screen.png" (No such file or directory)',
                     b'printer "LPT1" (No such file or directory)'), gone_cwd=True)

    # A full disk.
    case("full disk: plot file, printer, screen PNG",
         data.encode() + b"\n" + PLOT + b"HP\nn\nEP\n17\nOK\nn\n", ["VANTO_SCREEN=png:screen.png"],
         [b" write error on the plot file COM1: File too large; COM1 is left as it was",
          b" cannot write to the printer LPT1: File too large; LPT1 is left as it was",
          b"screen PNG screen.png: File too large"],
         failed_line(b'screen PNG "screen.png" (File too large)', b'printer "LPT1" (File too large)',
                     b'plot file "COM1" (File too large)'), full_disk=True)

    # A device that is always full.
    case("plot file on a full device",
         data.encode() + b"\n" + PLOT + b"CH\n14\n/dev/full\n17\nHP\nn\n17\nOK\nn\n", [],
         [b" write error on the plot file /dev/full: No space left on device; the plot file is incomplete"],
         failed_line(b'plot file "/dev/full" (No space left on device)'))
    case("printer and screen PNG on a full device",
         data.encode() + b"\n" + PLOT + b"EP\n17\nOK\nn\n", ["VANTO_PRINTER=/dev/full", "VANTO_SCREEN=png:/dev/full"],
         [b" cannot write to the printer /dev/full: No space left on device",
          b"screen PNG /dev/full: No space left on device"],
         failed_line(b'screen PNG "/dev/full" (No space left on device)',
                     b'printer "/dev/full" (No space left on device)'))

    # The console output on a full device: the dialogue cannot be seen, the
    # plot file is written all the same.
    scratch = tempfile.mkdtemp(prefix="vanto-cwd-")
    with open("/dev/full", "wb") as full:
        p = subprocess.run([program], input=data.encode() + b"\n" + PLOT + b"HP\nn\nOK\nn\n", cwd=scratch,
                           env=harness.environment(), stdout=full, stderr=subprocess.PIPE, timeout=a.timeout)
    r = harness.Run(p.returncode, b"", p.stderr, {})
    found = end_faults(r, failed_line(b"console output (No space left on device)"), stop_line=False)
    if harness.SANITIZER.search(p.stderr):
        found.append("sanitizer report: " + p.stderr[-600:].decode("latin-1"))
    with open(os.path.join(scratch, "COM1"), "rb") as f:
        if not f.read().endswith(harness.END_LINES):
            found.append("plot file COM1 lacks its end lines")
    shutil.rmtree(scratch, ignore_errors=True)
    faults.extend(f"console output on a full device: {f}" for f in found)
    print(f"console output on a full device: status {p.returncode}")

    # Every output written: status 0, nothing on standard error.
    case("every output written",
         data.encode() + b"\n" + PLOT + b"HP\nn\nEP\n17\nOK\nn\n", ["VANTO_SCREEN=png:screen.png"],
         [b" plot-file name:COM1"], None)

    # The screen PNG named by a path that is no regular file (a pipe here,
    # a device such as /dev/full alike) is written to, never replaced by a
    # regular file nor removed.
    fifo = os.path.join(place, "screen.fifo")
    os.mkfifo(fifo)
    got = []
    reader = threading.Thread(target=lambda: got.append(open(fifo, "rb").read()), daemon=True)
    reader.start()
    r = harness.run(program, data.encode() + b"\n" + PLOT + b"OK\nn\n", env=["VANTO_SCREEN=png:" + fifo],
                    timeout=a.timeout)
    reader.join(timeout=a.timeout)
    found = harness.judge(r, a.timeout, allow_error=False) + end_faults(r, None)
    if not stat.S_ISFIFO(os.lstat(fifo).st_mode):
        found.append("the pipe was replaced")
    if not got or not got[0].startswith(b"\x89PNG"):
        found.append("no PNG came through the pipe")
    faults.extend(f"screen PNG into a pipe: {f}" for f in found)
    print(f"screen PNG into a pipe: status {r.status}")

    shutil.rmtree(place, ignore_errors=True)
    return harness.report(faults)


if __name__ == "__main__":
    sys.exit(main())
