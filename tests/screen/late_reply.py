#!/usr/bin/env python3
"""A late reply of the terminal is no answer.

VANTO asks the terminal for its device attributes (ESC [ c) once, at the
first plot, and waits 0.4 s for the reply. Over a slow link the reply
(ESC [ ? 62;4;6;22 c) comes later, while the user types the answer below
the plot. On a pty that this test answers for, the reply is sent after the
wait, before the answer, inside it, and in two pieces; the answer must read
as typed (OK leads to " new file to read ?", CH to the menu). An Escape
typed alone still reaches the line editor (Escape, then Delete, is
backward-kill-word there). Piped answers that hold a reply read the same.
"""
import os
import pty
import shutil
import subprocess
import sys
import time

import clients
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from output import Output  # noqa: E402

PLOT = b"xysig.dat\r0 3\r0 1.0\r2\r1 0\r"
QUERY = b"\x1b[c"
REPLY = b"\x1b[?62;4;6;22c"
QUESTION = b"for epson printer give: EPS"
NEW_FILE = b" new file to read ?"
MENU = b"change switches:"
WAITED = 0.4  # how long VANTO waits for the reply, in seconds

# what, the pieces typed at the question below the plot (a number is a
# pause in seconds between pieces), and whether the menu must come.
CASES = [
    ("the reply before the answer", [REPLY + b"OK\r"], False),
    ("the reply inside the answer", [b"O", 0.05, REPLY, 0.05, b"K\r"], False),
    ("the reply in two pieces inside CH", [b"C" + REPLY[:5], 0.03, REPLY[5:] + b"H\r"], True),
    ("an Escape typed alone, then Delete", [b"CH", 0.05, b"\x1b", 0.5, b"\x7f", 0.05, b"OK\r"], False),
]


def at_terminal(program, d, pieces):
    """The session at a pty: the plot typed ahead, the query left without a
    reply, then the pieces at the question below the plot. (status,
    output, standard error, fault)."""
    master, slave = pty.openpty()
    p = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=subprocess.PIPE, cwd=d,
                         env=clients.environment(TERM="dumb"), start_new_session=True)
    os.close(slave)
    out = Output(master)
    out.start()
    fault, status = None, None
    try:
        os.write(master, PLOT)
        asked = out.wait_for(QUERY, 20)
        if asked is None:
            fault = "the terminal was not asked"
        else:
            time.sleep(WAITED + 0.3)  # the reply comes after the wait
            at = out.wait_for(QUESTION, 20, asked)
            if at is None:
                fault = f"no question below the plot: {out.data[-300:]!r}"
            else:
                for piece in pieces:
                    if isinstance(piece, float):
                        time.sleep(piece)
                    else:
                        os.write(master, piece)
                clients.wait_for(lambda: NEW_FILE in out.data[at:] or MENU in out.data[at:], 20)
                if MENU in out.data[at:] and NEW_FILE not in out.data[at:]:
                    os.write(master, b"17\r")
                    if out.wait_for(QUESTION, 20, at) is not None:
                        os.write(master, b"OK\r")
                if out.wait_for(NEW_FILE, 20, at) is None:
                    fault = f"no new file to read after the answer: {out.data[at:][-300:]!r}"
                if fault is None:
                    os.write(master, b"n\r")
                    status = p.wait(timeout=20)
                menu = MENU in out.data[at:]
                return status, out.data[at:], fault, menu
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
        p.stderr.read()
        out.join(5)
        os.close(master)
    return status, out.data, fault, False


def main():
    a = clients.args()
    program = os.path.abspath(os.path.join(a.bin, "vanto"))
    faults = []
    for what, pieces, menu_wanted in CASES:
        d = clients.scratch_with(a.data, "columns/xysig.dat")
        try:
            status, out, fault, menu = at_terminal(program, d, pieces)
            if fault:
                faults.append(f"{what}: {fault}")
            elif status != 0:
                faults.append(f"{what}: exit status {status}")
            elif menu != menu_wanted:
                faults.append(f"{what}: the answer was not read as typed (menu {'missing' if menu_wanted else 'shown'}): "
                              f"{out[-400:]!r}")
        finally:
            shutil.rmtree(d, ignore_errors=True)

    # Piped answers: the reply inside the answer is taken out the same way.
    d = clients.scratch_with(a.data, "columns/xysig.dat")
    try:
        answers = PLOT.replace(b"\r", b"\n") + b"O" + REPLY + b"K\nn\n"
        p = subprocess.run([program], input=answers, cwd=d, env=clients.environment(VANTO_SCREEN="none"),
                           capture_output=True, timeout=30)
        if p.returncode != 0 or MENU in p.stdout or NEW_FILE not in p.stdout:
            faults.append(f"piped: status {p.returncode}, output ends {p.stdout[-300:]!r}")
    finally:
        shutil.rmtree(d, ignore_errors=True)
    return clients.report(faults)


if __name__ == "__main__":
    raise SystemExit(main())
