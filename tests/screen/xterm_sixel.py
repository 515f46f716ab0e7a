#!/usr/bin/env python3
"""The screen in the terminal, under Xvfb with real clients: xterm started
with -ti vt340 (which draws sixel graphics) runs VANTO, and a screenshot of
the terminal shows the plot, pixel for pixel as the PNG of the same screen.

  - VANTO_SCREEN=sixel, the answers piped in;
  - VANTO_SCREEN unset and no display: the terminal's reply to the device
    attributes query makes sixel the default; the answers are typed into
    the terminal with xdotool (line editing on), through the menu to a new
    plot, which the terminal shows too, and the end.
"""
import os
import shutil
import subprocess
import time

import clients

PLOT = b"xysig.dat\n0 3\n0 1.0\n2\n1 0\n"


def start_xterm(display, d, command):
    """xterm as a VT340 running command (a shell line) in directory d; all
    it shows is logged to d/terminal.log."""
    return subprocess.Popen(
        ["xterm", "-ti", "vt340", "-xrm", "XTerm*decTerminalID: vt340", "-geometry", "120x56+0+0",
         "-l", "-lf", os.path.join(d, "terminal.log"), "-title", "console", "-e", "sh", "-c", command],
        cwd=d, env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL,
        stderr=open(os.path.join(d, "xterm.err"), "wb"))


def start_xterm_shown(display, d, command):
    """xterm as start_xterm starts it, once its window is there. An xterm
    that ends before (it could not open the display, as on a loaded
    machine) is started again, at most three times; the last one's errors
    are raised."""
    for _ in range(3):
        term = start_xterm(display, d, command)
        came = clients.wait_for(lambda: term.poll() is not None
                                or clients.xdotool(display, "search", "--name", "^console$"), 60)
        if came and term.poll() is None:
            return term
        if term.poll() is None:  # no window within the minute: not started again
            term.terminate()
            term.wait(timeout=10)
            break
        time.sleep(1)
    raise RuntimeError(f"xterm did not come (exit status {term.poll()}): "
                       + open(os.path.join(d, "xterm.err"), "rb").read().decode("latin-1"))


def terminal_shows(d, text):
    log = os.path.join(d, "terminal.log")
    if not os.path.exists(log):
        return False
    with open(log, "rb") as f:
        return text in f.read()


def shows(display, ref, name):
    """A screenshot of the display with the picture in it (kept as name)."""
    def look():
        return clients.find(clients.screenshot(display, keep_as=name), ref)
    return clients.wait_for(look, 20, step=0.3)


def ended(d):
    return os.path.exists(os.path.join(d, "rc"))


def piped(x, vanto, ref, data):
    faults = []
    d = clients.scratch_with(data, "columns/xysig.dat")
    fifo = os.path.join(d, "answers")
    os.mkfifo(fifo)
    try:
        term = start_xterm_shown(x.display, d, f"VANTO_SCREEN=sixel '{vanto}' < answers 2> err; echo $? > rc")
    except RuntimeError as e:
        shutil.rmtree(d, ignore_errors=True)
        return [str(e)]
    try:
        with open(fifo, "wb", buffering=0) as f:
            f.write(PLOT)
            if not shows(x.display, ref, "xterm-sixel-piped"):
                faults.append("VANTO_SCREEN=sixel, piped answers: the terminal does not show the plot")
            f.write(b"OK\nn\n")
        if not clients.wait_for(lambda: ended(d), 20):
            faults.append("VANTO_SCREEN=sixel, piped answers: the program did not end")
        else:
            with open(os.path.join(d, "rc")) as f:
                rc = f.read().strip()
            if rc != "0":
                faults.append(f"VANTO_SCREEN=sixel, piped answers: exit status {rc}")
    finally:
        term.terminate()
        term.wait(timeout=10)
        shutil.rmtree(d, ignore_errors=True)
    return faults


def typed(x, vanto, ref, data):
    faults = []
    d = clients.scratch_with(data, "columns/xysig.dat")
    try:
        term = start_xterm_shown(x.display, d, f"env -u DISPLAY -u VANTO_SCREEN '{vanto}' 2> err; echo $? > rc")
    except RuntimeError as e:
        shutil.rmtree(d, ignore_errors=True)
        return [str(e)]
    try:
        wid = clients.xdotool(x.display, "search", "--name", "^console$").split()[0]

        def type_lines(*lines):
            for line in lines:
                clients.xdotool(x.display, "windowfocus", "--sync", wid)
                clients.xdotool(x.display, "type", "--delay", "20", line)
                clients.xdotool(x.display, "key", "Return")
                time.sleep(0.2)

        # Keys typed before the program runs would be lost to it.
        if not clients.wait_for(lambda: terminal_shows(d, b" give file name of input file"), 20):
            return ["the first prompt did not come"]
        type_lines(*PLOT.decode().split("\n")[:-1])
        if not shows(x.display, ref, "xterm-sixel-default"):
            faults.append("default at a sixel terminal: the terminal does not show the plot")
        # Through the menu to the same plot again, drawn below the menu: the
        # 56 rows of the terminal cannot hold the first picture (37 rows) and
        # the menu (26) whole, so a whole picture found is the new one.
        type_lines("CH", "17")
        if not shows(x.display, ref, "xterm-sixel-default-again"):
            faults.append("default at a sixel terminal: the new plot is not shown")
        type_lines("OK", "n")
        if not clients.wait_for(lambda: ended(d), 20):
            faults.append("default at a sixel terminal: the program did not end")
        else:
            with open(os.path.join(d, "rc")) as f:
                rc = f.read().strip()
            if rc != "0":
                faults.append(f"default at a sixel terminal: exit status {rc}")
            with open(os.path.join(d, "err"), "rb") as f:
                err = f.read()
            if err:
                faults.append(f"default at a sixel terminal: standard error {err!r}")
            if os.path.exists(os.path.join(d, "vanto-screen.png")):
                faults.append("default at a sixel terminal: a PNG was written")
    finally:
        term.terminate()
        term.wait(timeout=10)
        shutil.rmtree(d, ignore_errors=True)
    return faults


def main():
    a = clients.args()
    clients.need("Xvfb", "xterm", "xdotool", "xwd", "xwdtopnm", "pngtopnm")
    vanto = os.path.join(a.bin, "vanto")
    ref = clients.reference_screen(vanto, PLOT, a.data, ["columns/xysig.dat"])
    faults = []
    with clients.Xvfb() as x:
        faults += piped(x, vanto, ref, a.data)
        faults += typed(x, vanto, ref, a.data)
    return clients.report(faults)


if __name__ == "__main__":
    raise SystemExit(main())
