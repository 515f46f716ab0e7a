#!/usr/bin/env python3
"""The question below the plot, at a terminal (a pseudo-terminal) with the
window under Xvfb. While the window shows the plot, the question is on the
screen only. When the window goes while the question waits, the question's
three lines come on the console then, as when no window shows, and what
was typed of the answer stays on the line: "O" typed, the window gone,
"K" typed, and the answer is OK. The window goes in three ways:

- closed by the user (the window manager's close message): no line on
  standard error, the session ends with status 0;
- its display killed, with a terminal that does not draw sixel images: the
  one line on standard error that the window is lost, the PNG written;
- its display killed, with a terminal that answers that it draws sixel
  images: the screen comes as a sixel image in the terminal at once, and
  the question is in that image, not on the console."""
import os
import re
import shutil
import signal
import subprocess
import time

import clients

PLOT = b"xysig.dat\r0 3\r0 1.0\r2\r1 0\r"
QUESTION = [b" change: CH, hp-plotter: HP, OK ?", b" give : CH or HP or OK or END", b" for epson printer give: EPS"]
SIXEL_REPLY = b"\x1b[?62;4;22c"


class Terminal:
    """A program on a pseudo-terminal: what it shows, and keys typed."""

    def __init__(self, argv, cwd, env):
        self.master, slave = os.openpty()
        self.p = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=subprocess.PIPE, cwd=cwd, env=env,
                                  start_new_session=True)
        os.close(slave)
        self.shown = b""
        self.err = clients.Output(self.p.stderr)

    def read(self):
        import select
        while select.select([self.master], [], [], 0)[0]:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return self.shown
            if not chunk:
                break
            self.shown += chunk
        return self.shown

    def type(self, keys):
        os.write(self.master, keys)

    def wait_shown(self, text, timeout=30, after=0):
        return clients.wait_for(lambda: text in self.read()[after:], timeout)

    def end(self):
        if self.p.poll() is None:
            os.killpg(self.p.pid, signal.SIGKILL)
        status = self.p.wait(timeout=10)
        self.err.join(5)
        os.close(self.master)
        return status


def case(a, vanto, how):
    faults = []
    d = clients.scratch_with(a.data, "columns/xysig.dat")
    x = clients.Xvfb()
    t = Terminal([vanto], d, clients.environment(DISPLAY=x.display, VANTO_SCREEN="window", TERM="xterm"))
    status = None
    try:
        if not t.wait_shown(b" give file name of input file"):
            return [f"{how}: the first prompt did not come"]
        t.type(PLOT)
        wid = clients.wait_for(lambda: clients.window_of(x.display, "vanto"), 30)
        if not wid:
            return [f"{how}: no window came: {t.err.data!r}"]
        time.sleep(0.5)
        if QUESTION[1] in t.read():
            faults.append(f"{how}: the question is on the console while the window shows it")
        before = len(t.read())
        t.type(b"O")
        if not t.wait_shown(b"O", after=before):
            faults.append(f"{how}: O typed is not echoed")
        before = len(t.read())
        if how == "closed":
            clients.close_window(x.display, wid)
        else:
            x.proc.kill()
            x.proc.wait(timeout=10)
            if how == "killed, sixel terminal":
                # The terminal is asked what it draws as the window goes.
                if not t.wait_shown(b"\x1b[c", 10, after=before):
                    faults.append(f"{how}: the terminal was not asked what it draws")
                t.type(SIXEL_REPLY)
        if how == "killed, sixel terminal":
            if not t.wait_shown(b"\x1b\\", 20, after=before):
                faults.append(f"{how}: no sixel image came when the window went")
            time.sleep(0.5)
            if QUESTION[1] in t.read()[before:]:
                faults.append(f"{how}: the question is on the console though the sixel image shows it")
        else:
            if not t.wait_shown(QUESTION[2], 20, after=before):
                faults.append(f"{how}: the question did not come on the console when the window went: "
                              f"{t.read()[before:]!r}")
            else:
                shown = t.read()[before:]
                at = [shown.find(q) for q in QUESTION]
                if -1 in at or at != sorted(at):
                    faults.append(f"{how}: the question's lines are not in order: {shown!r}")
                # The O typed is shown again after the question.
                if not t.wait_shown(b"O", 5, after=before + at[2] + len(QUESTION[2])):
                    faults.append(f"{how}: the O typed is not shown again below the question")
        before = len(t.read())
        t.type(b"K\r")
        if not t.wait_shown(b" new file to read ?", 20, after=before):
            faults.append(f"{how}: O and K typed around the window's going were not taken as OK")
        t.type(b"n\r")
        status = clients.wait_for(lambda: t.p.poll() is not None, 20) and t.p.returncode
    finally:
        got = t.end()
        status = got if status is None else status
        if x.proc.poll() is None:
            x.__exit__(None, None, None)
        png = os.path.exists(os.path.join(d, "vanto-screen.png"))
        shutil.rmtree(d, ignore_errors=True)
    err = t.err.data.decode("latin-1")
    if status != 0:
        faults.append(f"{how}: exit status {status}")
    if how == "closed":
        if err:
            faults.append(f"{how}: standard error {err!r}")
    else:
        goes = "drawn in the terminal as sixel images" if "sixel" in how else \
            "written to vanto-screen.png at every prompt"
        pattern = (rf"vanto: the screen window is lost \(the display {re.escape(x.display)} closed the connection\): "
                   rf"the graphics screen is {goes} \(VANTO_SCREEN=window, png:PATH, sixel or none chooses\)\n")
        if not re.fullmatch(pattern, err):
            faults.append(f"{how}: standard error {err!r}")
        if "sixel" not in how and not png:
            faults.append(f"{how}: no screen PNG after the window was lost")
    return faults


def main():
    a = clients.args()
    clients.need("Xvfb", "xdotool")
    vanto = os.path.join(a.bin, "vanto")
    faults = []
    for how in ("closed", "killed", "killed, sixel terminal"):
        faults += case(a, vanto, how)
    return clients.report(faults)


if __name__ == "__main__":
    raise SystemExit(main())
