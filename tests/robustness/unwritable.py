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

Each case: a message that names the output and the reason, the dialogue
goes on to its orderly end (status 0, the Stop line), nothing is left
half written.
"""
import argparse
import os
import resource
import shutil
import signal
import stat
import sys
import tempfile
import threading

import harness

PLOT = b"0 1\n1 1.0\n2\n1 0\n"  # ifee, lay; iun, fakt; ifmt; iskip, ichenn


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

    def case(label, answers, env, expect, gone_cwd=False, full_disk=False):
        scratch = tempfile.mkdtemp(prefix="vanto-cwd-")
        preexec = (lambda d: os.rmdir(d)) if gone_cwd else small_disk if full_disk else None
        r = harness.run(program, answers, env=env, timeout=a.timeout, cwd=scratch, preexec=preexec)
        shutil.rmtree(scratch, ignore_errors=True)
        # A plot file cut by a full disk cannot be complete; its message says so.
        found = harness.judge(r, a.timeout, allow_error=False, check_plots=not full_disk)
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
         [b' cannot open the plot file "' + missing + b'": No such file or directory'])

    # Under a regular file.
    under = lambda name: os.path.join(regular, name)
    case("plot file under a regular file",
         data.encode() + b"\n" + PLOT + b"CH\n14\n" + under("plot.hpg").encode() + b"\n17\nHP\nn\n17\nOK\nn\n",
         [], [b' cannot open the plot file "' + under("plot.hpg").encode() + b'": Not a directory'])
    case("printer and screen PNG under a regular file",
         data.encode() + b"\n" + PLOT + b"EP\n17\nOK\nn\n",
         ["VANTO_PRINTER=" + under("LPT1"), "VANTO_SCREEN=png:" + under("screen.png")],
         [b" cannot open the printer " + under("LPT1").encode() + b": Not a directory",
          b"screen PNG " + under("screen.png").encode() + b": Not a directory"])

    # A current directory that cannot be written: COM1, LPT1, screen.png.
    case("current directory removed: plot file COM1",
         data.encode() + b"\n" + PLOT + b"HP\nn\n17\nOK\nn\n", ["VANTO_SCREEN=none"],
         [b' cannot open the plot file "COM1": No such file or directory'], gone_cwd=True)
    case("current directory removed: printer LPT1 and screen PNG",
         data.encode() + b"\n" + PLOT + b"EP\n17\nOK\nn\n", ["VANTO_SCREEN=png:screen.png"],
         [b" cannot open the printer LPT1: No such file or directory",
          b"screen PNG screen.png: No such file or directory"], gone_cwd=True)

    # A full disk.
    case("full disk: plot file, printer, screen PNG",
         data.encode() + b"\n" + PLOT + b"HP\nn\nEP\n17\nOK\nn\n", ["VANTO_SCREEN=png:screen.png"],
         [b" write error on the plot file COM1: File too large; the plot file is incomplete",
          b" cannot write to the printer LPT1: File too large",
          b"screen PNG screen.png: File too large"], full_disk=True)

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
    found = harness.judge(r, a.timeout, allow_error=False)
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
