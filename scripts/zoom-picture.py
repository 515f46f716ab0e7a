#!/usr/bin/env python3
"""The picture of a zoom in the README and vanto(1): VANTO's window under a
virtual display (Xvfb, with a small window manager whose title bar shows the
readout), a real tape (the elastic cross section of V-51), and xdotool's
real events: the pointer over the plot, a band dragged around a group of
resonances, and the zoomed plot. Both screenshots side by side, each at half
size, go to docs/zoom.png (or the file named).

  python3 scripts/zoom-picture.py [--vanto PROGRAM] [OUT]

Needs Xvfb, xdotool, xwd, netpbm and matchbox-window-manager (installed by
scripts/setup.sh).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TAPE = os.path.join(TOP, "tests", "data", "endf", "endfb81_n-023_V_051_mf3.endf")
PLOT = b"endfb81_n-023_V_051_mf3.endf\n0 4\n0 1.0\n3\n2328 2\n1.0e5\n"
SIZE = (800, 640)  # the display


def xdo(env, *words):
    return subprocess.run(["xdotool", *words], capture_output=True, text=True, env=env, timeout=30).stdout.strip()


def wait_for(predicate, timeout):
    end = time.time() + timeout
    while time.time() < end:
        v = predicate()
        if v:
            return v
        time.sleep(0.1)
    return predicate()


def shot(env, path):
    xwd = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True, env=env).stdout
    ppm = subprocess.run(["xwdtopnm", "-quiet"], input=xwd, capture_output=True, check=True).stdout
    half = subprocess.run(["pamscale", "0.5"], input=ppm, capture_output=True, check=True).stdout
    with open(path, "wb") as f:
        f.write(half)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vanto", default=os.path.join(TOP, "build", "bin", "vanto"))
    ap.add_argument("out", nargs="?", default=os.path.join(TOP, "docs", "zoom.png"))
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="vanto-zoom-")
    started = []  # the processes to end, whatever happens
    try:
        r, w = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{SIZE[0]}x{SIZE[1]}x24",
                                 "-nolisten", "tcp"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        started.append(xvfb)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            print("zoom-picture: Xvfb gave no display", file=sys.stderr)
            return 1
        env = dict(os.environ, DISPLAY=":" + number, SOURCE_DATE_EPOCH="1700000000", VANTO_SCREEN="window")
        started.append(subprocess.Popen(["matchbox-window-manager", "-use_titlebar", "yes"], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        shutil.copy(TAPE, work)
        vanto = subprocess.Popen([a.vanto], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, cwd=work, env=env)
        started.append(vanto)
        vanto.stdin.write(PLOT)
        vanto.stdin.flush()
        wid = wait_for(lambda: xdo(env, "search", "--onlyvisible", "--class", "^vanto$"), 30)
        if not wid:
            print("zoom-picture: no window of VANTO came", file=sys.stderr)
            return 1
        wid = wid.split()[0]
        xdo(env, "windowactivate", "--sync", wid)
        geo = dict(ln.split("=") for ln in xdo(env, "getwindowgeometry", "--shell", wid).splitlines())
        x0, y0, ww, wh = (int(geo[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        pw, ph = (wh * 4 // 3, wh) if ww * 3 > wh * 4 else (ww, ww * 3 // 4)
        ox, oy = x0 + (ww - pw) // 2, y0 + (wh - ph) // 2

        def at(px, py):  # a pixel of the 640 x 480 picture on the display
            return str(ox + px * pw // 640), str(oy + py * ph // 480)

        time.sleep(1)
        xdo(env, "mousemove", *at(300, 150))
        time.sleep(0.3)
        xdo(env, "mousedown", "1")
        for k in (0.4, 0.8, 1.0):
            xdo(env, "mousemove", *at(int(300 + 72 * k), int(150 + 180 * k)))
            time.sleep(0.2)
        time.sleep(0.5)
        shot(env, os.path.join(work, "band.ppm"))
        xdo(env, "mouseup", "1")
        time.sleep(1.5)
        xdo(env, "mousemove", *at(320, 300))
        time.sleep(1)
        shot(env, os.path.join(work, "zoomed.ppm"))
        both = subprocess.run(["pnmcat", "-lr", "-jtop", os.path.join(work, "band.ppm"),
                               os.path.join(work, "zoomed.ppm")], capture_output=True, check=True).stdout
        png = subprocess.run(["pnmtopng", "-compression", "9"], input=both, capture_output=True, check=True).stdout
        # The picture replaces the old one whole.
        part = os.path.join(os.path.dirname(os.path.abspath(a.out)), "." + os.path.basename(a.out) + ".part")
        with open(part, "wb") as f:
            f.write(png)
        os.replace(part, a.out)
        vanto.stdin.write(b"OK\nn\n")
        vanto.stdin.close()
        vanto.wait(timeout=30)
    finally:
        for p in reversed(started):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(work, ignore_errors=True)
    print(f"zoom-picture: {a.out}")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
