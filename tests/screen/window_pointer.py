#!/usr/bin/env python3
"""The plot under the pointer in the window, with real clients: Xvfb with a
window manager, xdotool's real events (XTEST: mousemove, mousedown,
mouseup, click, key), a real tape (the elastic cross section of V-51).

  - the readout in the window's title names the energy and the cross
    section under the pointer, and the curve's value there, which is the
    tape's value at that energy to the precision of a pixel;
  - a drag draws the rubber band over the window's picture, not into the
    screen (the screen printed meanwhile is the plot), and zooms into a
    resonance: one console line with the ranges, which are those the
    readout gave at the band's corners; + zooms again;
  - the right button steps back through the ranges, down to the plot's
    own, and then does nothing;
  - the next HP pass writes the zoomed plot: the plot file of a session
    that types the same ranges at switches 7 and 8;
  - switch 13: two clicks in the frame answer curve, x1 and x2, echoed, and
    the integral is the one of the same numbers typed.
"""
import os
import re
import shutil
import subprocess
import time

import clients

TAPE = "endf/endfb81_n-023_V_051_mf3.endf"
PLOT = b"endfb81_n-023_V_051_mf3.endf\n0 4\n0 1.0\n3\n2328 2\n1.0e5\n"
READOUT = re.compile(r"^VANTO(?: \(last picture; the dialogue is in the terminal\))?"
                     r"   ENERGY/eV = (\S+)   F\(E\) = (\S+)   MAT=2328 MT=  2: (\S+)$")
ZOOM = re.compile(rb" (zoom|back): 7 = (\S+) (\S+)   8 = (\S+) (\S+)\n")
W, H = 640, 480  # the VGA picture


def fortran_real(field):
    return float(re.sub(r"([0-9.])([+-])(\d+)$", r"\1e\2\3", field.strip()))


def tape_section(path, mat=2328, mf=3, mt=2):
    """The (E, sigma) pairs of a TAB1 section of the tape."""
    lines = [ln for ln in open(path) if ln[66:70] == f"{mat:4d}" and ln[70:72] == f"{mf:2d}"
             and ln[72:75] == f"{mt:3d}"]
    np_ = int(lines[1][55:66])
    nr = int(lines[1][44:55])
    fields = [fortran_real(ln[i:i + 11]) for ln in lines[2 + (nr + 2) // 3:] for i in range(0, 66, 11)
              if ln[i:i + 11].strip()]
    return list(zip(fields[0:2 * np_:2], fields[1:2 * np_:2]))


def values_between(pairs, e0, e1):
    """The cross section's values (lin-lin) over [e0, e1]: at both ends and
    at every point between."""
    def at(e):
        for (xa, ya), (xb, yb) in zip(pairs, pairs[1:]):
            if xa <= e <= xb:
                return ya + (yb - ya) * (e - xa) / (xb - xa) if xb > xa else yb
        return None
    vals = [at(e0), at(e1)] + [y for x, y in pairs if e0 <= x <= e1]
    return [v for v in vals if v is not None]


class Session:
    """VANTO in the window on answers written as the test goes."""

    def __init__(self, x, vanto, d):
        self.x = x
        self.p = subprocess.Popen([vanto], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  cwd=d, env=clients.environment(DISPLAY=x.display, VANTO_SCREEN="window"))
        self.out, self.err = clients.Output(self.p.stdout), clients.Output(self.p.stderr)
        self.wid = ""

    def answer(self, text):
        self.p.stdin.write(text)
        self.p.stdin.flush()

    def start(self):
        self.answer(PLOT)
        self.wid = clients.wait_for(lambda: clients.window_of(self.x.display, "vanto"), 30)
        if not self.wid:
            return False
        clients.xdotool(self.x.display, "windowactivate", "--sync", self.wid)
        geo = dict(line.split("=") for line in
                   clients.xdotool(self.x.display, "getwindowgeometry", "--shell", self.wid).splitlines())
        # The picture is the largest 4:3 rectangle in the middle.
        ww, wh = int(geo["WIDTH"]), int(geo["HEIGHT"])
        pw, ph = (wh * 4 // 3, wh) if ww * 3 > wh * 4 else (ww, ww * 3 // 4)
        self.origin = (int(geo["X"]) + (ww - pw) // 2, int(geo["Y"]) + (wh - ph) // 2)
        self.size = (pw, ph)
        return True

    def at(self, px, py):
        """The display's point in the middle of the picture's pixel."""
        return (self.origin[0] + int((px + 0.5) * self.size[0] / W),
                self.origin[1] + int((py + 0.5) * self.size[1] / H))

    def move(self, px, py):
        clients.xdotool(self.x.display, "mousemove", *map(str, self.at(px, py)))

    def name(self):
        return clients.xdotool(self.x.display, "getwindowname", self.wid)

    def readout(self, px, py):
        """The readout with the pointer on the picture's pixel: E, F(E), the
        curve's value; none when none comes."""
        before = self.name()
        self.move(px, py)
        # Pixels side by side differ in the readout's digits: the title
        # changes, unless the pointer was there already.
        clients.wait_for(lambda: self.name() != before, 2)
        m = clients.wait_for(lambda: READOUT.match(self.name()), 5)
        return tuple(float(v) for v in m.groups()) if m else None

    def lines(self, pattern):
        return pattern.findall(self.out.data)

    def wait_lines(self, pattern, n, timeout=20):
        return clients.wait_for(lambda: len(self.lines(pattern)) >= n, timeout)

    def drag(self, a, b):
        self.move(*a)
        time.sleep(0.2)
        clients.xdotool(self.x.display, "mousedown", "1")
        for k in (0.3, 0.7, 1.0):
            self.move(a[0] + (b[0] - a[0]) * k, a[1] + (b[1] - a[1]) * k)
            time.sleep(0.1)

    def release(self):
        clients.xdotool(self.x.display, "mouseup", "1")

    def end(self):
        try:
            self.p.stdin.close()
        except OSError:
            pass
        try:
            return self.p.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()
            return None


def pixel(pic, x, y):
    i = 3 * (y * pic.width + x)
    return tuple(pic.rgb[i:i + 3])


def close(v, w, rel=2e-4):
    return abs(v - w) <= rel * max(abs(v), abs(w))


def check_readout(s, pairs, px, py, where):
    """The curve's value in the readout is the tape's over the energies of
    the pixel and its two neighbours."""
    here, left, right = s.readout(px, py), s.readout(px - 1, py), s.readout(px + 1, py)
    if not (here and left and right):
        return [f"{where}: no readout at the picture's pixel {px}, {py} ({s.name()!r})"]
    e0, e1 = min(left[0], right[0]), max(left[0], right[0])
    if not e0 < here[0] < e1:
        return [f"{where}: energies {left[0]}, {here[0]}, {right[0]} of three pixels side by side"]
    vals = values_between(pairs, e0, e1)
    if not vals or not min(vals) * (1 - 2e-4) <= here[2] <= max(vals) * (1 + 2e-4):
        return [f"{where}: the curve's value {here[2]} at E = {here[0]} is not the tape's "
                f"{min(vals, default=None)} .. {max(vals, default=None)} over {e0} .. {e1}"]
    return []


def reference_session(vanto, data, answers, output):
    """The exit status and the file output of a piped session without a
    screen that answers the plot's question with answers."""
    d = clients.scratch_with(data, TAPE)
    try:
        p = subprocess.run([vanto], input=PLOT + answers, capture_output=True, cwd=d,
                           env=clients.environment(VANTO_SCREEN="none"), timeout=60)
        path = os.path.join(d, output)
        return p.returncode, open(path, "rb").read() if os.path.exists(path) else b""
    finally:
        shutil.rmtree(d, ignore_errors=True)


def session(x, vanto, data):
    faults = []
    d = clients.scratch_with(data, TAPE)
    pairs = tape_section(os.path.join(data, TAPE))
    s = Session(x, vanto, d)
    try:
        if not s.start():
            return ["no window of VANTO came"]
        if not clients.wait_for(lambda: READOUT.match(s.readout(320, 240) and s.name() or ""), 20):
            return [f"no readout in the title: {s.name()!r}"]
        faults += check_readout(s, pairs, 400, 200, "the whole plot")

        # The band is drawn over the window's picture, never into the
        # screen: the screen printed while it is drawn (EPS, then back to
        # the plot) is the screen printed without it. Released after the
        # plot is drawn again, the button zooms nothing.
        a, b = (300, 150), (372, 330)
        s.drag(a, b)
        s.answer(b"EPS\n17\n")
        printed = clients.wait_for(lambda: s.out.data.count(b" give one number between 1 and 17") >= 1, 20)
        time.sleep(1.5)
        s.release()
        time.sleep(1)
        st, ref = reference_session(vanto, data, b"EPS\n17\nOK\nn\n", "LPT1")
        got = open(os.path.join(d, "LPT1"), "rb").read() if os.path.exists(os.path.join(d, "LPT1")) else b""
        if not printed or st != 0 or not ref or got != ref:
            faults.append(f"the screen printed during a drag is not the plot ({len(got)} and {len(ref)} bytes)")
        if s.lines(ZOOM):
            faults.append("a button released after the plot was drawn again zoomed")

        # A band around a resonance: its corners' readouts are its ranges.
        ra, rb = s.readout(*a), s.readout(*b)
        s.drag(a, b)
        time.sleep(0.5)
        shot = clients.screenshot(x.display, keep_as="window-pointer-band")
        band_at = s.at(a[0], (a[1] + b[1]) // 2)
        if pixel(shot, *band_at) != (255, 255, 255):
            faults.append(f"no rubber band at {band_at} during the drag: {pixel(shot, *band_at)}")
        s.release()
        if not s.wait_lines(ZOOM, 1):
            return faults + [f"no zoom line after the drag: {s.out.data[-300:]!r}"]
        zoom = s.lines(ZOOM)[0]
        got = [float(v) for v in zoom[1:]]
        want = [ra[0], rb[0], rb[1], ra[1]]
        if zoom[0] != b"zoom" or not all(close(g, w) for g, w in zip(got, want)):
            faults.append(f"the zoom set {got}, the readout at the band's corners was {want}")
        time.sleep(1)
        clients.screenshot(x.display, keep_as="window-pointer-zoomed")
        # The zoomed plot: the readout on the resonance.
        faults += check_readout(s, pairs, 320, 300, "the zoomed plot")

        # + zooms again; the right button steps back to the drag's ranges,
        # then to the plot's own (those the reader said), then does nothing.
        clients.xdotool(x.display, "key", "plus")
        if not s.wait_lines(ZOOM, 2):
            faults.append("+ in the window did not zoom")
        clients.xdotool(x.display, "click", "3")
        if not s.wait_lines(ZOOM, 3):
            return faults + ["the right button did not step back"]
        back = s.lines(ZOOM)[2]
        if back[0] != b"back" or back[1:] != zoom[1:]:
            faults.append(f"the step back set {back}, the ranges before were {zoom}")
        clients.xdotool(x.display, "click", "3")
        s.wait_lines(ZOOM, 4)
        first = re.search(rb"\n (\d\.\d+E[+-]\d+) (\S+) (\S+) (\S+)\n", s.out.data)  # the reader's ranges
        if len(s.lines(ZOOM)) < 4 or s.lines(ZOOM)[3][1:3] != (first.group(1), first.group(3)):
            faults.append(f"the second step back did not set the plot's own x range: {s.lines(ZOOM)[3:]}")
        clients.xdotool(x.display, "click", "3")
        time.sleep(1.5)
        if len(s.lines(ZOOM)) != 4:
            faults.append("a step back with none left did something")

        # Zoomed again, the HP pass writes the zoomed plot.
        s.drag(a, b)
        s.release()
        if not s.wait_lines(ZOOM, 5):
            return faults + ["no zoom after the second drag"]
        zoom = s.lines(ZOOM)[4]
        s.answer(b"HP\nn\n")
        # Switch 13: two clicks answer curve, x1 and x2.
        s.answer(b"CH\n13\n")
        if not clients.wait_for(lambda: b" give curve number ik, x1 and x2" in s.out.data, 20):
            return faults + ["switch 13 did not ask"]
        time.sleep(0.5)
        # The readout is there in the read of switch 13 too.
        e1 = s.readout(200, 200)
        clients.xdotool(x.display, "click", "1")
        time.sleep(0.3)
        e2 = s.readout(450, 260)
        clients.xdotool(x.display, "click", "1")
        picked = clients.wait_for(lambda: re.search(rb"\n(1 \S+ \S+)\n integral for file", s.out.data), 20)
        ints = lambda: re.findall(rb" INT=\s*(\S+)", s.out.data)  # noqa: E731
        if not picked:
            return faults + [f"two clicks did not answer switch 13: {s.out.data[-400:]!r}"]
        x1, x2 = (float(v) for v in picked.group(1).split()[1:])
        if not (e1 and e2 and close(x1, e1[0]) and close(x2, e2[0])):
            faults.append(f"the clicks picked {x1}, {x2}; the readout there is {e1}, {e2}")
        s.answer(b"\nCH\n13\n" + picked.group(1) + b"\n\n")
        if not clients.wait_for(lambda: len(ints()) >= 2, 20):
            return faults + ["the typed integral did not come"]
        if ints()[0] != ints()[1]:
            faults.append(f"the integral by two clicks {ints()[0]} is not the typed one {ints()[1]}")
        s.answer(b"OK\nn\n")
        status = s.end()
        if status != 0:
            faults.append(f"exit status {status}, standard error {s.err.data!r}")
        # The plot file of the ranges typed at switches 7 and 8.
        st, ref = reference_session(vanto, data, b"CH\n7\n%s %s\n8\n%s %s\n17\nHP\nn\nOK\nn\n" % zoom[1:], "COM1")
        got = open(os.path.join(d, "COM1"), "rb").read() if os.path.exists(os.path.join(d, "COM1")) else b""
        if st != 0 or not ref or got != ref:
            faults.append(f"the HP pass after the zoom is not the plot of the ranges typed "
                          f"({len(got)} and {len(ref)} bytes, status {st})")
    finally:
        if s.p.poll() is None:
            s.p.kill()
            s.p.wait()
        shutil.rmtree(d, ignore_errors=True)
    return faults


def main():
    a = clients.args()
    if a.no_window:
        print("SKIPPED: built without the window")
        return clients.SKIP
    clients.need("Xvfb", "xdotool", "xwd", "xwdtopnm", "matchbox-window-manager")
    vanto = os.path.join(a.bin, "vanto")
    with clients.Xvfb("1024x768x24") as x:
        wm = subprocess.Popen(["matchbox-window-manager", "-use_titlebar", "no"],
                              env=dict(os.environ, DISPLAY=x.display), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        try:
            faults = session(x, vanto, a.data)
        finally:
            wm.terminate()
            wm.wait(timeout=10)
    return clients.report(faults)


if __name__ == "__main__":
    raise SystemExit(main())
