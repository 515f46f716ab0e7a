#!/usr/bin/env python3
"""PDF, SVG and PNG pages drawn for print, read back as a reader shows them.

One session of ten curves, made at run time from column files (a
histogram, lines at constant heights, points, three special symbols, a
second histogram; the texts of curves 7 to 10 inside the frame, over the
line of curve 10), its curve text, comment and y title in UTF-8 (sigma,
gamma, mu) and one curve text in Latin-1, is written as PDF, SVG and PNG
pages and as an HP-GL file. The PDF is rendered by pdftoppm, the SVG by
rsvg-convert, the PNG page is read as written; places come from the
HP-GL file of the same session. On every page:

- the grid is lighter than the curves and the frame, but there; the short
  ticks of a pass with short ticks are as dark as the frame;
- each curve has its pen's colour of the README's table, the first one
  far from the frame's black;
- every curve text has its sample within 1 mm to its left, in its
  curve's colour; the texts inside the frame have a white box behind them
  (curve 10's line runs under them, and on beside them);
- with VANTO_INK=mono no pixel has a colour but black and grey, and the
  lines of pens 1, 2, 5 and 7 have each its own dash pattern;
- with VANTO_PAGE=fit the page is the drawing's extent (the ink of the A4
  page) and 2 mm around it.

pdftotext finds the UTF-8 and the Latin-1 texts as their characters; the
HP-GL labels keep their bytes, and the HP-GL file is the same byte for
byte whatever VANTO_INK and VANTO_PAGE say. A value of either that is
neither of its words is said once on standard error, however many pages
the session writes, and the default taken; an HP-GL session says nothing.
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

DPI = 200
MM = DPI / 25.4           # pixels a millimetre
PX = DPI / 254.0          # pixels a plotter unit
SHEET_Y = 2100

# The README's table: the colour of each pen, 1 to 8.
PEN_COLOURS = {1: (0x00, 0x72, 0xB2), 2: (0xD5, 0x5E, 0x00), 3: (0x00, 0x9E, 0x73), 4: (0xCC, 0x79, 0xA7),
               5: (0xE6, 0x9F, 0x00), 6: (0x56, 0xB4, 0xE9), 7: (0x00, 0x00, 0x00), 8: (0xB0, 0x9C, 0x00)}

# The curves: mode (1 histogram, 2 line, 3 points, 4.. symbols), text, and
# y of the i-th of 29 points (x = 0.5 .. 14.5).
CURVES = [
    (1, "σ(n,γ) B-10".encode(), lambda i: 0.2 + 9.6 * i / 28),
    (2, b"line two", lambda i: 2.0),
    (3, b"points three", lambda i: 3.0 + 0.2 * math.sin(i)),
    (4, b"square four", lambda i: 4.0 + 0.2 * math.sin(i)),
    (2, b"line five", lambda i: 5.0),
    (10, b"circle six", lambda i: 6.0 + 0.2 * math.sin(i)),
    (2, b"inner seven", lambda i: 7.0),
    (1, b"hist eight", lambda i: 8.0 + 0.1 * math.sin(i)),
    (7, b"tri nine", lambda i: 8.6 + 0.1 * math.sin(i)),
    (2, b"caf\xe9 Latin-1", lambda i: 10.2),  # the y axis goes to 10.5: under the first inner row
]
LINES = {2: 2, 5: 5, 7: 7, 1: 10}  # pen: the curve of its straight line
Y_TITLE = "σ/barn"
COMMENT = "µ±comment"

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def answers(name, hp="HP\nn\n"):
    a = []
    for k, (modpl, text, _) in enumerate(CURVES, 1):
        data = f"c{k}.dat".encode()
        a += [data, b"0 1", b"0 1.0", b"2", b"0 0"] if k == 1 else [b"", b"", data, b"0 1.0", b"2", b"0 0"]
        a += [b"CH", b"3", b"%d" % k, b"%d" % modpl, b"5", b"%d" % k, text]
        if k == 1:
            a += [b"7", b"0 15", b"8", b"0 10"]
        if k == len(CURVES):
            a += [b"12", Y_TITLE.encode(), b"6", COMMENT.encode(), b"14", name.encode()]
        a += [b"17"]
        if k < len(CURVES):
            a.append(b"OK")
    return b"\n".join(a) + b"\n" + hp.encode() + b"OK\nn\n"


def run(vanto, scratch, name, env_extra=None, hp="HP\nn\n"):
    d = tempfile.mkdtemp(dir=scratch)
    for k, (_, _, y) in enumerate(CURVES, 1):
        with open(os.path.join(d, f"c{k}.dat"), "w") as f:
            f.writelines(f"{0.5 * (i + 1)} {y(i):.4f}\n" for i in range(29))
    env = dict(os.environ, VANTO_SCREEN="none", SOURCE_DATE_EPOCH="1700000000", VANTO_DPI=str(DPI))
    for v in ("DISPLAY", "VANTO_INK", "VANTO_PAGE"):
        env.pop(v, None)
    env.update(env_extra or {})
    p = subprocess.run([vanto], input=answers(name, hp), cwd=d, env=env, capture_output=True, timeout=120)
    check(p.returncode == 0, f"{name} {env_extra}: exit status {p.returncode}, {p.stderr[-300:]!r}")
    return os.path.join(d, name), p


class Picture:
    def __init__(self, ppm):
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        self.w, self.h = int(m.group(1)), int(m.group(2))
        self.rgb = ppm[m.end():m.end() + 3 * self.w * self.h]

    def at(self, x, y):
        i = 3 * (y * self.w + x)
        return tuple(self.rgb[i:i + 3])

    def pixels(self, x0, y0, x1, y1):
        """The pixels of a window (pixel bounds, both included)."""
        for y in range(max(0, int(y0)), min(self.h - 1, int(y1)) + 1):
            for x in range(max(0, int(x0)), min(self.w - 1, int(x1)) + 1):
                yield x, y, self.at(x, y)

    def darkest(self, px, py, r):
        """The darkest pixel within r pixels of (px, py)."""
        return min((c for _, _, c in self.pixels(px - r, py - r, px + r, py + r)), key=sum)

    def rows(self):
        n = 3 * self.w
        return (self.rgb[y * n:(y + 1) * n] for y in range(self.h))

    def ink_box(self):
        """The bounding box (pixels, both included) of every pixel that is
        not white, or None."""
        left, right, top, bottom = self.w, -1, None, None
        for y, row in enumerate(self.rows()):
            ink = row.strip(b"\xff")
            if not ink:
                continue
            top = y if top is None else top
            bottom = y
            first = (len(row) - len(row.lstrip(b"\xff"))) // 3
            last = (len(row.rstrip(b"\xff")) - 1) // 3
            left, right = min(left, first), max(right, last)
        return None if top is None else (left, top, right, bottom)

    def coloured(self):
        """The pixels whose channels differ: not black, grey or white."""
        if self.rgb[0::3] == self.rgb[1::3] == self.rgb[2::3]:
            return 0
        return sum(1 for i in range(0, len(self.rgb), 3) if not self.rgb[i] == self.rgb[i + 1] == self.rgb[i + 2])


def render(path, scratch):
    ext = path.rsplit(".", 1)[1]
    if ext == "pdf":
        out = subprocess.run(["pdftoppm", "-r", str(DPI), "-singlefile", path], capture_output=True, check=True).stdout
        return Picture(out)
    if ext == "svg":
        png = os.path.join(scratch, "svg.png")
        subprocess.run(["rsvg-convert", "-d", str(DPI), "-p", str(DPI), "-b", "white", "-o", png, path], check=True)
        path = png
    return Picture(subprocess.run(["pngtopnm", path], capture_output=True, check=True).stdout)


def parse_hpgl(data):
    """The plot file as events in order: ("seg", pen, x0, y0, x1, y1),
    ("point", pen, x, y) and ("label", pen, x, y, width %, height %, bytes)."""
    events = []
    x = y = 0
    pen, down, size = 1, False, (0.0, 0.0)
    for line in data.split(b"\r\n"):
        t = line.strip()
        head = t[:2].lower()
        if head == b"lb":
            events.append(("label", pen, x, y, size[0], size[1], t[2:].split(b"\x03")[0]))
            continue
        for cmd in t.split(b";"):
            c = cmd.strip()
            h, args = c[:2].lower(), c[2:].decode("latin-1")
            nums = [int(v) for v in re.findall(r"-?\d+", args)]
            if h == b"sp" and nums:
                pen = nums[0]
            elif h == b"pd":
                down = True
            elif h == b"pu":
                down = False
                if len(nums) == 2:
                    x, y = nums
            elif h == b"pa" and len(nums) == 2:
                if down:
                    events.append(("seg", pen, x, y, nums[0], nums[1]))
                x, y = nums
            elif h == b"sr":
                size = tuple(float(v) for v in args.split(","))
            elif h == b"ci":
                events.append(("point", pen, x, y))
    return events


def px(x, y, origin=(0.0, 0.0)):
    """Pixel of a plotter point on a page whose top left is origin (plotter units)."""
    return (x - origin[0]) * PX, (SHEET_Y - y - origin[1]) * PX


def luminance(c):
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]


def in_colour(p, c):
    """The share of colour c, over white, that pixel p shows when it is c
    laid over white (None when it is not)."""
    shares = [(255 - pv) / (255 - cv) for pv, cv in zip(p, c) if cv < 200]
    if not shares:
        return None
    a = sum(shares) / len(shares)
    if any(abs((255 - a * (255 - cv)) - pv) > 24 for pv, cv in zip(p, c)):
        return None
    return a


def curve_parts(events):
    """For each curve k, its text label and what it drew: the events after
    its text up to the next label."""
    labels = [i for i, e in enumerate(events) if e[0] == "label"]
    parts = {}
    for k, (_, text, _) in enumerate(CURVES, 1):
        at = next(i for i in labels if events[i][6].rstrip(b" ") == text)
        end = next((i for i in labels if i > at), len(events))
        parts[k] = (events[at], events[at + 1:end])
    return parts


def pen_of(k):
    return k if k <= 8 else 1


def places(drawn, n=9):
    """n places spread over what a curve drew: the middles of its lines, or
    points on the circles of its point marks."""
    segs = [e for e in drawn if e[0] == "seg"]
    if segs:
        picked = [segs[i * (len(segs) - 1) // (n - 1)] for i in range(n)]
        return [((s[2] + s[4]) / 2, (s[3] + s[5]) / 2) for s in picked]
    points = [e for e in drawn if e[0] == "point"]
    return [(p[2] + 5, p[3]) for p in (points[i * (len(points) - 1) // (n - 1)] for i in range(n))]


def text_end(label):
    """Where the plotter's characters of a label end, plotter units."""
    _, _, lx, _, w, _, text = label
    cw = w / 100 * 2970
    return lx + (len(text.rstrip()) - 1) * 1.5 * cw + cw


def row_of(parts, k):
    """The height of the straight line of curve k, plotter units."""
    return next(e for e in parts[k][1] if e[0] == "seg")[3]


def check_colour_page(key, pic, events):
    parts = curve_parts(events)
    verticals = [e for e in events if e[0] == "seg" and e[2] == e[4] and abs(e[5] - e[3]) > 1400]
    frame = verticals[0]
    frame_colour = pic.darkest(*px(frame[2], (frame[3] + frame[5]) // 2), 0.3 * MM)
    check(sum(frame_colour) < 3 * 60 and max(frame_colour) - min(frame_colour) < 10,
          f"{key}: the frame is {frame_colour}, not black")
    # Each curve in its pen's colour, at most of its places (another curve
    # may cross it at one).
    colours = {}
    for k, (label, drawn) in parts.items():
        want = PEN_COLOURS[pen_of(k)]
        got = [pic.darkest(*px(*where), 0.35 * MM) for where in places(drawn)]
        right = [c for c in got if all(abs(g - w) <= 30 for g, w in zip(c, want))]
        colours[k] = right[0] if right else got[0]
        check(len(right) >= 6, f"{key}: curve {k} is drawn in {got}, its pen's colour is {want}")
    c1 = colours[1]
    check(max(c1) - min(c1) > 60 and sum(abs(a - b) for a, b in zip(c1, frame_colour)) > 150,
          f"{key}: curve 1 is {c1}, too near the frame's {frame_colour}")

    # The grid: lighter than the curves and the frame, and there. A
    # vertical grid line in the middle, 3 mm below the line of curve 2,
    # where no curve is.
    right = max(e[2] for e in verticals)
    grid = min((e for e in verticals if frame[2] + 100 < e[2] < right - 100), key=lambda e: abs(e[2] - 1500))
    g = pic.darkest(*px(grid[2], row_of(parts, 2) - 30), 0.3 * MM)
    line = colours[2]
    check(sum(g) < 3 * 250, f"{key}: no grid line at x {grid[2]}")
    check(luminance(g) > luminance(line) + 40 and luminance(g) > luminance(frame_colour) + 100,
          f"{key}: the grid ({g}) is not lighter than curve 2 ({line}) and the frame ({frame_colour})")

    # The samples: within 1 mm left of each curve text, in the curve's colour.
    for k, (label, _) in parts.items():
        _, _, lx, ly, w, h, _ = label
        ch = h / 100 * 2100
        x, y = px(lx, ly)
        window = pic.pixels(x - MM, y - ch * PX - MM, x - 1, y + MM)
        best = max((in_colour(c, PEN_COLOURS[pen_of(k)]) or 0.0 for _, _, c in window), default=0.0)
        check(best > 0.5, f"{key}: no sample in curve {k}'s colour within 1 mm left of its text at {lx, ly}")
        first_cell = pic.pixels(x, y - ch * PX, x + w / 100 * 2970 * 1.5 * PX, y)
        check(any(sum(c) < 3 * 100 for _, _, c in first_cell), f"{key}: curve {k}'s text is not at {lx, ly}")

    # The white box behind the text of curve 7, over the line of curve 10,
    # which goes on beside it.
    _, _, lx, ly, w, h, text = parts[7][0]
    end = text_end(parts[7][0])
    x0, y0 = px(lx, ly + h / 100 * 2100)
    x1, y1 = px(end, ly)
    blue = PEN_COLOURS[pen_of(10)]
    line_y = row_of(parts, 10)
    check(ly < line_y < ly + h / 100 * 2100, f"{key}: the line of curve 10 at {line_y} does not cross curve 7's text")
    under = [c for _, _, c in pic.pixels(x0, y0, x1, y1) if (in_colour(c, blue) or 0) > 0.3]
    check(not under, f"{key}: curve 10 shows through the box of curve 7's text ({len(under)} pixels)")
    start = min(e[2] for e in parts[10][1] if e[0] == "seg")
    row = px(0, line_y)[1]
    beside = [c for _, _, c in pic.pixels(px(start + 20, 0)[0], row - 2, px(start + 60, 0)[0], row + 2)
              if (in_colour(c, blue) or 0) > 0.5]
    check(beside, f"{key}: curve 10's line is not beside the texts")


def runs_of(pic, y, x0, x1):
    """Lengths of the dark and light runs along row y."""
    dark = [sum(pic.at(x, y)) < 3 * 128 for x in range(int(x0), int(x1))]
    out = []
    for d in dark:
        if out and out[-1][0] == d:
            out[-1][1] += 1
        else:
            out.append([d, 1])
    return out[1:-1]  # whole runs only


def median(v):
    v = sorted(v)
    return v[len(v) // 2] if v else None


def check_mono_page(key, pic, events):
    coloured = pic.coloured()
    check(coloured == 0, f"{key}: {coloured} pixels of the mono page have a colour")
    parts = curve_parts(events)
    patterns = {}
    for pen, k in LINES.items():
        segs = [e for e in parts[k][1] if e[0] == "seg"]
        x0, x1 = px(segs[0][2] + 30, 0)[0], px(segs[-1][4] - 30, 0)[0]
        if k == 10:
            # Under the first row of inner texts: between the text of curve
            # 8 and the sample of curve 9.
            x0, x1 = px(text_end(parts[8][0]) + 20, 0)[0], px(parts[9][0][2] - 150, 0)[0]
        yc = px(0, row_of(parts, k))[1]
        row = max(range(int(yc) - 2, int(yc) + 3),
                  key=lambda r: sum(sum(pic.at(x, r)) < 3 * 128 for x in range(int(x0), int(x1))))
        runs = runs_of(pic, row, x0, x1)
        ink = median([n for d, n in runs if d])
        gaps = [n for d, n in runs if not d and n < 3 * MM]
        patterns[pen] = (ink, median(gaps)) if gaps else "solid"
    check(patterns[1] == "solid", f"{key}: pen 1's line is not solid: {patterns[1]}")
    dashed = [patterns[p] for p in (2, 5, 7)]
    check(all(d != "solid" for d in dashed) and
          all(abs(a[0] - b[0]) > 2 or abs(a[1] - b[1]) > 2 for i, a in enumerate(dashed) for b in dashed[i + 1:]),
          f"{key}: the dash patterns of pens 2, 5, 7 (dark and light pixels) are not apart: {patterns}")
    # The samples are there, in black.
    for k, (label, _) in parts.items():
        _, _, lx, ly, w, h, _ = label
        x, y = px(lx, ly)
        window = pic.pixels(x - MM, y - h / 100 * 2100 * PX - MM, x - 1, y + MM)
        check(any(sum(c) < 3 * 100 for _, _, c in window), f"{key}: no sample left of curve {k}'s text")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    a = ap.parse_args()
    for tool in ("pdftoppm", "pdftotext", "rsvg-convert", "pngtopnm"):
        if shutil.which(tool) is None:
            print(f"{tool} is not installed (scripts/setup.sh installs it)")
            return 1
    vanto = os.path.join(a.bin, "vanto")
    scratch = tempfile.mkdtemp(prefix="vanto-journal-")
    try:
        run_all(vanto, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for f in failures:
        print(f)
    return 1 if failures else 0


def run_all(vanto, scratch):
    hpgl, p = run(vanto, scratch, "plot.hpgl")
    plot = open(hpgl, "rb").read()
    events = parse_hpgl(plot)
    check(p.stderr == b"", f"HP-GL: standard error {p.stderr!r}")
    # The HP-GL labels keep the bytes as typed.
    for text in (CURVES[0][1], CURVES[9][1], Y_TITLE.encode(), COMMENT.encode()):
        check(b"LB" + text in plot or b"lb" + text in plot, f"HP-GL: no label of the bytes {text!r}")
    # The HP-GL file does not change with the settings of the pages, and an
    # HP-GL session says nothing of them.
    for env in ({"VANTO_INK": "mono", "VANTO_PAGE": "fit"}, {"VANTO_INK": "purple", "VANTO_PAGE": "letter"}):
        other, p = run(vanto, scratch, "plot.hpgl", env)
        check(open(other, "rb").read() == plot, f"HP-GL with {env}: another file")
        check(p.stderr == b"", f"HP-GL with {env}: standard error {p.stderr!r}")

    a4_boxes = {}
    for ext in ("pdf", "svg", "png"):
        page, p = run(vanto, scratch, "plot." + ext)
        check(p.stderr == b"", f"{ext}: standard error {p.stderr!r}")
        pic = render(page, scratch)
        check(abs(pic.w - 297 * MM) < 2 and abs(pic.h - 210 * MM) < 2, f"{ext}: {pic.w} x {pic.h} pixels, not A4")
        check_colour_page(ext, pic, events)
        a4_boxes[ext] = pic.ink_box()
        if ext == "pdf":
            text = subprocess.run(["pdftotext", page, "-"], capture_output=True, check=True).stdout.decode()
            for want in ("σ(n,γ) B-10", "σ/barn", "µ±comment", "café Latin-1"):
                check(want in text, f"pdf: pdftotext finds no {want!r}")

        mono, p = run(vanto, scratch, "plot." + ext, {"VANTO_INK": "mono"})
        check_mono_page(ext + " mono", render(mono, scratch), events)

        fit, p = run(vanto, scratch, "plot." + ext, {"VANTO_PAGE": "fit"})
        pic = render(fit, scratch)
        box = pic.ink_box()
        a4 = a4_boxes[ext]
        margins = (box[0], box[1], pic.w - 1 - box[2], pic.h - 1 - box[3])
        check(all(abs(m - 2 * MM) <= 0.4 * MM for m in margins),
              f"{ext} fit: the margins are {margins} pixels, not 2 mm ({2 * MM:.1f})")
        for got, want, what in ((pic.w, a4[2] - a4[0] + 1 + 4 * MM, "wide"), (pic.h, a4[3] - a4[1] + 1 + 4 * MM, "high")):
            check(abs(got - want) <= 0.5 * MM,
                  f"{ext} fit: {got} pixels {what}, the A4 page's drawing and its margins {want:.1f}")

    # Values that are neither word: said once each, however many pages, and
    # the defaults taken (the A4 sheet, in colour).
    page, p = run(vanto, scratch, "plot.png", {"VANTO_INK": "purple", "VANTO_PAGE": "letter"},
                  hp="HP\nn\nHP\nn\n")
    said = p.stderr.decode().splitlines()
    check(said == ["vanto: VANTO_INK=purple is neither colour nor mono; using colour",
                   "vanto: VANTO_PAGE=letter is neither a4 nor fit; using a4"],
          f"refused values: standard error {said}")
    pic = render(page, scratch)
    check(abs(pic.w - 297 * MM) < 2, f"refused VANTO_PAGE: {pic.w} pixels wide, not A4")
    check_colour_page("refused values", pic, events)
    # So is a resolution that is no whole number from 30 to 1200: both
    # pages at 150 dots per inch.
    page, p = run(vanto, scratch, "plot.png", {"VANTO_DPI": "lots"}, hp="HP\nn\nHP\nn\n")
    said = p.stderr.decode().splitlines()
    check(said == ["vanto: VANTO_DPI=lots is not a resolution from 30 to 1200 dots per inch; using 150"],
          f"refused VANTO_DPI: standard error {said}")
    width = int.from_bytes(open(page, "rb").read()[16:20], "big")
    check(abs(width - 297 / 25.4 * 150) < 1, f"refused VANTO_DPI: the PNG page is {width} pixels wide")

    # Short ticks (the answer y before the plot file) are ticks: as dark
    # as the frame; the long ticks of the grid are light.
    for answer, dark in (("y", True), ("n", False)):
        page, _ = run(vanto, scratch, "plot.png", hp=f"HP\n{answer}\n")
        hp_page, _ = run(vanto, scratch, "plot.hpgl", hp=f"HP\n{answer}\n")
        evs = parse_hpgl(open(hp_page, "rb").read())
        edges = [e[2] for e in evs if e[0] == "seg" and e[2] == e[4] and abs(e[5] - e[3]) > 1400]
        frame_y = min(e[3] for e in evs if e[0] == "seg" and e[3] == e[5] and abs(e[4] - e[2]) > 2000)
        tick = next(e for e in evs if e[0] == "seg" and e[2] == e[4] and min(edges) + 100 < e[2] < max(edges) - 100
                    and min(e[3], e[5]) == frame_y and abs(e[5] - e[3]) > 20)
        pic = render(page, scratch)
        c = pic.darkest(*px(tick[2], frame_y + min(abs(tick[5] - tick[3]), 100) // 2), 0.3 * MM)
        check((sum(c) < 3 * 60) == dark, f"short ticks {answer}: a tick of {abs(tick[5] - tick[3])} units is {c}")


if __name__ == "__main__":
    sys.exit(main())
