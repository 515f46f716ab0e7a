#!/usr/bin/env python3
"""The plot under the pointer in the terminal, with real clients: xterm -ti
vt340 at its default size of 80 x 24 under Xvfb runs VANTO (the screen
as sixel images by default), the answers typed into it with xdotool.

  - the image is reduced to fit the terminal's window with the lines
    below it (a 640 x 480 screen does not fit 80 x 24 cells of 6 x 13);
  - the mouse mode is on while the plot waits for its answer: the readout
    follows the pointer on the line below the image, and a drag on the
    image zooms (the console line with the ranges, x from where the
    readout said);
  - the mouse mode is off again after the session and after a Ctrl-C, as
    the terminal's log shows and as a click then shows: it sends nothing.
"""
import os
import re
import shutil
import subprocess
import time

import clients

PLOT = ["xysig.dat", "0 1", "0 1.0", "2", "1 0"]
MODES = re.compile(rb"\x1b\[\?(1000|1002|1003|1006)([hl])")
READOUT = re.compile(rb"CHANNEL = (\S+)   F\(E\) = (\S+)")
ZOOM = re.compile(rb" zoom: 7 = (\S+) (\S+)   8 = (\S+) (\S+)")
RASTER = re.compile(rb'\x1bP0;1q"1;1;(\d+);(\d+)')


def start(x, d, vanto):
    """xterm at its default size running VANTO; after it, a read of what
    the terminal sends on its own (a click or a mouse report). An xterm
    that ends before its window comes (it could not open the display, as
    on a loaded machine) is started again, at most three times."""
    # (The shell outlives a Ctrl-C, which ends the program.)
    command = (f"trap : INT; env -u DISPLAY -u VANTO_SCREEN '{vanto}' 2> err; echo $? > rc; "
               "stty -icanon -echo; timeout --foreground 5 cat > after; echo done > over")
    for _ in range(3):
        term = subprocess.Popen(
            ["xterm", "-ti", "vt340", "-xrm", "XTerm*decTerminalID: vt340", "-geometry", "80x24+0+0",
             "-l", "-lf", os.path.join(d, "terminal.log"), "-title", "console", "-e", "sh", "-c", command],
            cwd=d, env=dict(os.environ, DISPLAY=x.display), stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d, "xterm.err"), "wb"))
        wid = clients.wait_for(lambda: term.poll() is not None
                               or clients.xdotool(x.display, "search", "--name", "^console$"), 60)
        if term.poll() is None and isinstance(wid, str) and wid:
            return term, wid.split()[0]
        if term.poll() is None:
            term.terminate()
            term.wait(timeout=10)
            break
        time.sleep(1)
    return term, ""


def log(d):
    p = os.path.join(d, "terminal.log")
    return open(p, "rb").read() if os.path.exists(p) else b""


def text(d, name):
    p = os.path.join(d, name)
    return open(p, "rb").read() if os.path.exists(p) else None


def type_lines(x, wid, *lines):
    for line in lines:
        clients.xdotool(x.display, "windowfocus", "--sync", wid)
        clients.xdotool(x.display, "type", "--delay", "20", line)
        clients.xdotool(x.display, "key", "Return")
        time.sleep(0.2)


def mouse_on(d):
    """The terminal's mouse mode as the program left it last."""
    modes = MODES.findall(log(d))
    return bool(modes) and modes[-1][1] == b"h"


def after_the_end(x, d, where):
    """Once the program ended: its mouse mode off in the log, and a click
    and a drag on the terminal send nothing."""
    faults = []
    if mouse_on(d):
        faults.append(f"{where}: the mouse mode is left on")
    time.sleep(0.5)
    clients.xdotool(x.display, "mousemove", "100", "100", "click", "1")
    clients.xdotool(x.display, "mousemove", "120", "100", "mousedown", "1", "mousemove", "200", "150", "mouseup", "1")
    if not clients.wait_for(lambda: text(d, "over"), 20):
        faults.append(f"{where}: the read after the program did not end")
    elif b"\x1b[" in text(d, "after"):
        faults.append(f"{where}: the terminal still reports the mouse: {text(d, 'after')!r}")
    return faults


def image_rows(shot, w, height):
    """The first and last of the longest run of rows of the terminal's
    window (below its border) that are mostly black over the image's width
    from its left edge: the image on the terminal's white."""
    best, run = None, None
    for y in range(3, min(shot.height, height)):
        row = shot.row(y)
        black = sum(1 for i in range(2, 2 + w) if row[3 * i:3 * i + 3] == b"\x00\x00\x00")
        if black > 0.6 * w:
            run = (run[0], y) if run else (y, y)
            if not best or run[1] - run[0] > best[1] - best[0]:
                best = run
        else:
            run = None
    return best


def session(x, vanto, data, ctrl_c):
    where = "Ctrl-C" if ctrl_c else "the session"
    faults = []
    d = clients.scratch_with(data, "columns/xysig.dat")
    term, wid = start(x, d, vanto)
    try:
        if not wid:
            return [f"{where}: xterm did not come: {text(d, 'xterm.err')!r}"]
        if not clients.wait_for(lambda: b" give file name of input file" in log(d), 20):
            return [f"{where}: the first prompt did not come"]
        type_lines(x, wid, *PLOT)
        if not clients.wait_for(lambda: RASTER.search(log(d)) and mouse_on(d), 20):
            return [f"{where}: no image, or no mouse mode below it"]
        w, h = (int(v) for v in RASTER.search(log(d)).groups())
        geo = dict(line.split("=") for line in
                   clients.xdotool(x.display, "getwindowgeometry", "--shell", wid).splitlines())
        if w > int(geo["WIDTH"]) or h > int(geo["HEIGHT"]) - 3 * 13 or (w, h) == (640, 480):
            faults.append(f"{where}: a {w} x {h} image in a terminal of {geo['WIDTH']} x {geo['HEIGHT']}")
        time.sleep(0.5)
        if ctrl_c:
            clients.xdotool(x.display, "windowfocus", "--sync", wid)
            clients.xdotool(x.display, "key", "ctrl+c")
            if not clients.wait_for(lambda: text(d, "rc"), 20):
                return faults + [f"{where}: the program did not end"]
            if text(d, "rc").strip() != b"130":
                faults.append(f"{where}: exit status {text(d, 'rc')!r}")
            return faults + after_the_end(x, d, where)

        # The image's middle, then a drag across it; the readout on the
        # line below it follows the pointer (the terminal reports motions).
        top = log(d).rfind(b"\x1bP0;1q")
        found = image_rows(clients.screenshot(x.display, keep_as="xterm-mouse-image"), w, int(geo["HEIGHT"]) - 2)
        if not found:
            return faults + [f"{where}: the image is not seen on the terminal"]
        y0 = found[0]
        a, b = (2 + w // 3, y0 + h // 4), (2 + w // 2, y0 + h // 2)
        clients.xdotool(x.display, "mousemove", str(a[0] - 10), str(a[1]))
        clients.xdotool(x.display, "mousemove", str(a[0]), str(a[1]))
        if not clients.wait_for(lambda: READOUT.search(log(d)[top:]), 10):
            return faults + [f"{where}: no readout below the image at {a}: {log(d)[-200:]!r}"]
        time.sleep(0.5)
        readout = READOUT.findall(log(d)[top:])[-1]
        clients.xdotool(x.display, "mousedown", "1")
        for k in (0.5, 1.0):
            clients.xdotool(x.display, "mousemove", str(int(a[0] + (b[0] - a[0]) * k)),
                            str(int(a[1] + (b[1] - a[1]) * k)))
            time.sleep(0.1)
        clients.xdotool(x.display, "mouseup", "1")
        zoom = clients.wait_for(lambda: ZOOM.search(log(d)), 10)
        if not zoom:
            faults.append(f"{where}: the drag on the image did not zoom")
        else:
            xmin, xmax, ymin, ymax = (float(v) for v in zoom.groups())
            if abs(xmin - float(readout[0])) > 1e-4 * abs(xmin) or abs(ymax - float(readout[1])) > 1e-4 * abs(ymax):
                faults.append(f"{where}: the zoom {zoom.groups()} does not start where the readout said {readout}")
            if not (0.5 <= xmin < xmax <= 5.05 and ymin < ymax):
                faults.append(f"{where}: the zoom {zoom.groups()} is not inside the plot")
            # The zoomed plot is drawn: a new image after the zoom line.
            if not clients.wait_for(lambda: log(d).rfind(b"\x1bP0;1q") > zoom.end(), 10):
                faults.append(f"{where}: no image of the zoomed plot")
        type_lines(x, wid, "OK", "n")
        if not clients.wait_for(lambda: text(d, "rc"), 20):
            return faults + [f"{where}: the program did not end"]
        if text(d, "rc").strip() != b"0":
            faults.append(f"{where}: exit status {text(d, 'rc')!r}, standard error {text(d, 'err')!r}")
        faults += after_the_end(x, d, where)
    finally:
        if term.poll() is None:
            term.terminate()
            term.wait(timeout=10)
        shutil.rmtree(d, ignore_errors=True)
    return faults


def main():
    a = clients.args()
    clients.need("Xvfb", "xterm", "xdotool")
    vanto = os.path.join(a.bin, "vanto")
    faults = []
    with clients.Xvfb("1024x768x24") as x:
        faults += session(x, vanto, a.data, ctrl_c=False)
        faults += session(x, vanto, a.data, ctrl_c=True)
    return clients.report(faults)


if __name__ == "__main__":
    raise SystemExit(main())
