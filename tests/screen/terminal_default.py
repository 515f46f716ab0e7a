#!/usr/bin/env python3
"""The default way of seeing the screen without a display, at a terminal
(a pty that this test answers for): the primary device attributes query
(ESC [ c) is asked once, only when standard input and output are
terminals; a reply that lists attribute 4 makes sixel the default, any
other reply or none at all (after a short wait) leaves the PNG default.
Answers typed ahead while the terminal is asked are kept."""
import os
import pty
import shutil
import subprocess
import sys
import time

import clients
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from output import Output  # noqa: E402

PLOT = b"xysig.dat\n0 3\n0 1.0\n2\n1 0\n"
REST = b"CH\n17\nOK\nn\n"  # the menu, a new plot, the end
QUERY = b"\x1b[c"
SIXEL_TERMINAL = b"\x1b[?62;4;6;22c"
PLAIN_TERMINAL = b"\x1b[?1;2c"
NO_DISPLAY = (b"no display: the graphics screen is written to vanto-screen.png at every prompt "
              b"(VANTO_SCREEN=window, png:PATH, sixel or none chooses)\n")

# what, program, answers before the query, reply, answers after it, stdin
# piped, and what must come: sixel images, a PNG, the standard error
CASES = [
    ("a terminal that draws sixel", "vanto", PLOT, SIXEL_TERMINAL, REST, False, 2, False, b""),
    ("answers typed ahead of the reply", "vanto", PLOT + REST, SIXEL_TERMINAL, b"", False, 2, False, b""),
    ("a terminal without sixel", "vanto", PLOT, PLAIN_TERMINAL, REST, False, 0, True, b"vanto: " + NO_DISPLAY),
    ("a terminal that does not reply", "vanto", PLOT, None, REST, False, 0, True, b"vanto: " + NO_DISPLAY),
    ("piped answers, output at a terminal", "vanto", PLOT + REST, None, b"", True, 0, True, b"vanto: " + NO_DISPLAY),
    ("GLYFO at a terminal that draws sixel", "glyfo", b"", SIXEL_TERMINAL, b"\n" * 5, False, 5, False, b""),
]


def session(program, d, before, reply, after, piped):
    """Runs program with its output (and input, unless piped) on a pty;
    returns (status, output, standard error); the status is None when
    it did not end."""
    master, slave = pty.openpty()
    env = clients.environment(TERM="dumb")
    p = subprocess.Popen([program], stdin=subprocess.PIPE if piped else slave, stdout=slave,
                         stderr=subprocess.PIPE, cwd=d, env=env, start_new_session=True)
    os.close(slave)
    out = Output(master)
    out.start()
    try:
        if piped:
            p.stdin.write(before + after)
            p.stdin.close()
        else:
            os.write(master, before)
            if reply is not None:
                clients.wait_for(lambda: QUERY in out.data, 20)
                os.write(master, reply)
            else:
                time.sleep(1)  # longer than the program waits for a reply
            os.write(master, after)
        try:
            status = p.wait(timeout=30)
        except subprocess.TimeoutExpired:
            status = None  # waits for an answer that was lost
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
    err = p.stderr.read()
    out.join(5)
    os.close(master)
    return status, out.data, err


def main():
    a = clients.args()
    faults = []
    for what, name, before, reply, after, piped, images, png, err_want in CASES:
        files = ["columns/xysig.dat"] if name == "vanto" else []
        d = clients.scratch_with(a.data, *files)
        try:
            status, out, err = session(os.path.join(a.bin, name), d, before, reply, after, piped)
            if status != 0:
                faults.append(f"{what}: exit status {status}, output ends {out[-200:]!r}")
            asked = out.count(QUERY)
            if asked != (0 if piped else 1):
                faults.append(f"{what}: the terminal was asked {asked} times")
            got = len(clients.sixel_images(out))
            if got != images:
                faults.append(f"{what}: {got} sixel images, expected {images}")
            if os.path.exists(os.path.join(d, "vanto-screen.png")) != png:
                faults.append(f"{what}: vanto-screen.png {'missing' if png else 'written'}")
            if err != err_want:
                faults.append(f"{what}: standard error {err!r}")
        finally:
            shutil.rmtree(d, ignore_errors=True)
    return clients.report(faults)


if __name__ == "__main__":
    raise SystemExit(main())
