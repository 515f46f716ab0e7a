#!/usr/bin/env python3
"""The plot file as a PDF, SVG or PNG page, checked by real readers.

One session (the sample spectrum, log-log, with its uncertainties) is run
with switch 14 answered by plot.pdf, plot.svg, plot.png and plot.hpgl, and
then HP. The PDF is rendered by pdftoppm, the SVG by rsvg-convert, the PNG
page is read as written, and the HP-GL file of the same session is
converted by hp2xx with the README's command (read from the README). At
telling places, taken from the HP-GL file (the frame corners, a tick, a
grid line, the curve's first and last point, the box of a tick label),
every picture has its ink within 1 mm of where the plotter puts it (the
pages' light grey grid counted as ink), and none where the page is blank.
In hp2xx's picture both axis titles are whole and of one shape: the y
title, set upwards, as long and as thick as the x title, and 1 mm or
more inside the picture. pdftotext finds the axis titles, the curve text and the date label; the
PDF's creation date is its label's, so that the same session writes the
same file a second later.
Python's own reading of a PNG page gives the pixels pngtopnm gives. The
name's ending chooses the format in any case; the transcripts are those
of the HP-GL session but for the name.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import png_pixels  # noqa: E402

DPI = 150
PX_PER_UNIT = DPI / 254.0        # a plotter unit is 0.1 mm
MM = DPI / 25.4                   # pixels per millimetre
PAGE_Y = 2100

ANSWERS = """oktavian_Al_neutron_flux.csv
0 4
1 1.0
2
1 0
CH
14
{name}
17
HP
n
OK
n
"""

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def run_session(vanto, data, scratch, name, env_extra=None, full=False):
    d = tempfile.mkdtemp(dir=scratch)
    if full:
        os.symlink("/dev/full", os.path.join(d, name))  # a full disk
    shutil.copy(os.path.join(data, "spectra", "oktavian_Al_neutron_flux.csv"), d)
    env = dict(os.environ, VANTO_SCREEN="none", SOURCE_DATE_EPOCH="1700000000")
    env.pop("DISPLAY", None)
    env.pop("VANTO_DPI", None)
    env.update(env_extra or {})
    p = subprocess.run([vanto], input=ANSWERS.format(name=name).encode(), cwd=d, env=env,
                       capture_output=True, timeout=60)
    return d, p


def read_ppm(path):
    """(width, height, rgb bytes) of a binary PPM."""
    return read_ppm_bytes(open(path, "rb").read())


def read_ppm_bytes(data):
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    w, h = int(m.group(1)), int(m.group(2))
    return w, h, data[m.end():m.end() + 3 * w * h]


class Picture:
    def __init__(self, path, label):
        self.w, self.h, self.rgb = read_ppm(path)
        self.label = label

    def dark(self, x, y, limit=170):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return False
        i = 3 * (y * self.w + x)
        return self.rgb[i] + self.rgb[i + 1] + self.rgb[i + 2] < 3 * limit

    def ink_near(self, px, py, r, limit=170):
        """Ink darker than limit (of 255, each channel on average) within r pixels."""
        x0, y0 = int(round(px)), int(round(py))
        ri = int(r) + 1
        return any(self.dark(x, y, limit) for y in range(y0 - ri, y0 + ri + 1)
                   for x in range(x0 - ri, x0 + ri + 1) if (x - px) ** 2 + (y - py) ** 2 <= r * r)

    def box(self, x0, y0, x1, y1):
        """The ink's bounding box within a window, or None."""
        xs, ys = [], []
        for y in range(max(0, int(y0)), min(self.h, int(y1) + 1)):
            for x in range(max(0, int(x0)), min(self.w, int(x1) + 1)):
                if self.dark(x, y):
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None

    def ink_fraction(self):
        n = sum(1 for i in range(0, len(self.rgb), 3 * 7)
                if self.rgb[i] + self.rgb[i + 1] + self.rgb[i + 2] < 3 * 170)
        return n / (len(self.rgb) / (3 * 7))

    def long_runs(self, axis, least):
        """Columns (axis 0) or rows (axis 1) with at least least dark pixels."""
        out = []
        if axis == 0:
            for x in range(self.w):
                if sum(self.dark(x, y) for y in range(0, self.h, 2)) * 2 >= least:
                    out.append(x)
        else:
            for y in range(self.h):
                if sum(self.dark(x, y) for x in range(0, self.w, 2)) * 2 >= least:
                    out.append(y)
        return out


def parse_hpgl(data):
    """Segments (x0, y0, x1, y1) and labels (x, y, width %, height %, text) of
    an HP-GL file as this program writes it."""
    segs, labels = [], []
    x = y = 0
    down = False
    sr = (0.0, 0.0)
    for raw in data.decode("latin-1").split("\r\n"):
        for cmd in raw.strip().split(";"):
            c = cmd.strip()
            head, args = c[:2].lower(), c[2:]
            nums = [int(v) for v in re.findall(r"-?\d+", args)] if head in ("pa", "pu") else []
            if head == "pd":
                down = True
            elif head == "pu":
                down = False
                if len(nums) == 2:
                    x, y = nums
            elif head == "pa" and len(nums) == 2:
                if down:
                    segs.append((x, y, nums[0], nums[1]))
                x, y = nums
            elif head == "sr":
                w, h = (float(v) for v in args.split(","))
                sr = (w, h)
            elif head == "lb":
                labels.append((x, y, sr[0], sr[1], args.split("\003")[0]))
    return segs, labels


README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


def readme_hp2xx(png, plot):
    """The README's hp2xx command for plot into png, quiet, at DPI."""
    text = open(README, encoding="utf-8").read()
    m = re.search(r"`(hp2xx [^`]*)`", text)
    if m is None:
        raise SystemExit("the README shows no hp2xx command")
    argv = m.group(1).split()
    argv[argv.index("-f") + 1] = png
    argv[-1] = plot
    return [argv[0], "-q", "-d", str(DPI)] + argv[1:]


def cairo_px(u):
    """Pixel of a plotter point on a page drawn at DPI."""
    return u[0] * PX_PER_UNIT, (PAGE_Y - u[1]) * PX_PER_UNIT


def frame_of(pic):
    """Left, right, top and bottom pixel of the plot frame: the outermost
    columns and rows dark over most of the frame."""
    cols = pic.long_runs(0, 0.5 * pic.h * 0.6)
    rows = pic.long_runs(1, 0.5 * pic.w * 0.6)
    return (cols[0], cols[-1], rows[0], rows[-1]) if cols and rows else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    a = ap.parse_args()
    for tool in ("pdftoppm", "pdftotext", "pdfinfo", "rsvg-convert", "pngtopnm", "hp2xx"):
        if shutil.which(tool) is None:
            print(f"{tool} is not installed (scripts/setup.sh installs it)")
            return 1
    vanto = os.path.join(a.bin, "vanto")
    scratch = tempfile.mkdtemp(prefix="vanto-pages-")
    try:
        return run_all(vanto, a.data, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def run_all(vanto, data, scratch):
    runs = {}
    for name in ("plot.hpgl", "plot.pdf", "plot.svg", "plot.png", "Plot.PDF", "plot.Svg", "PLOT.PNG"):
        d, p = run_session(vanto, data, scratch, name)
        check(p.returncode == 0, f"{name}: exit status {p.returncode}: {p.stderr!r}")
        path = os.path.join(d, name)
        check(os.path.exists(path), f"{name}: not written")
        runs[name] = (path, p.stdout.decode("latin-1"))
    def unnamed(name, text):
        return re.sub(re.escape(name) + " *", "NAME", text)

    hp_text = unnamed("plot.hpgl", runs["plot.hpgl"][1])
    for name, (path, text) in runs.items():
        check(unnamed(name, text) == hp_text, f"{name}: the transcript differs from the HP-GL session's")
    magic = {"pdf": b"%PDF-", "svg": b"<?xml", "png": b"\x89PNG\r\n\x1a\n"}
    for name, (path, _) in runs.items():
        ext = name.rsplit(".", 1)[1].lower()
        if ext in magic and os.path.exists(path):
            check(open(path, "rb").read(8).startswith(magic[ext]), f"{name}: not a {ext} file")

    hpgl = open(runs["plot.hpgl"][0], "rb").read()
    segs, labels = parse_hpgl(hpgl)

    # The pictures, as PPM.
    pics = {}
    d = os.path.dirname(runs["plot.pdf"][0])
    subprocess.run(["pdftoppm", "-r", str(DPI), "-singlefile", runs["plot.pdf"][0], os.path.join(d, "pdf")], check=True)
    pics["pdf"] = os.path.join(d, "pdf.ppm")
    svg_png = os.path.join(d, "svg.png")
    subprocess.run(["rsvg-convert", "-d", str(DPI), "-p", str(DPI), "-b", "white", "-o", svg_png,
                    runs["plot.svg"][0]], check=True)
    hp_png = os.path.join(d, "hp2xx.png")
    subprocess.run(readme_hp2xx(hp_png, runs["plot.hpgl"][0]), check=True, capture_output=True)
    for key, png in (("svg", svg_png), ("png", runs["plot.png"][0]), ("hp2xx", hp_png)):
        ppm = os.path.join(d, key + ".ppm")
        with open(ppm, "wb") as f:
            subprocess.run(["pngtopnm", png], stdout=f, check=True)
        pics[key] = ppm
    pics = {k: Picture(v, k) for k, v in pics.items()}

    # The telling places, from the HP-GL file.
    frame_segs = [s for s in segs if (s[0] == s[2] or s[1] == s[3]) and
                  abs(s[2] - s[0]) + abs(s[3] - s[1]) > 1000]
    fx0 = min(min(s[0], s[2]) for s in frame_segs)
    fx1 = max(max(s[0], s[2]) for s in frame_segs)
    fy0 = min(min(s[1], s[3]) for s in frame_segs)
    fy1 = max(max(s[1], s[3]) for s in frame_segs)
    corners = [(fx0, fy0), (fx0, fy1), (fx1, fy1), (fx1, fy0)]
    tick = next(s for s in segs if s[0] == s[2] and min(s[1], s[3]) == fy0 and 10 < abs(s[3] - s[1]) < 200)
    grid = next(s for s in segs if s[1] == s[3] and fy0 < s[1] < fy1 and abs(s[2] - s[0]) >= fx1 - fx0 - 2)
    last_label = hpgl.rfind(b"LB")
    curve = parse_hpgl(hpgl[hpgl.find(b"\r\n", last_label):])[0]
    curve_first, curve_last = curve[0][:2], curve[-1][2:]
    places = {
        **{f"frame corner {c}": c for c in corners},
        "tick end": (tick[0], max(tick[1], tick[3])),
        "tick middle": (tick[0], (tick[1] + tick[3]) // 2),
        "grid line": ((2 * grid[0] + grid[2]) // 3, grid[1]),
        "curve first point": curve_first,
        "curve last point": curve_last,
    }
    blank = {"above the frame, left": (fx0 + 20, fy1 + 250), "below the frame, middle": ((fx0 + fx1) // 2, fy0 - 180)}
    tick_label = next(l for l in labels if l[4].strip() == "2" and l[1] < fy0)

    def label_box(l):
        cw, ch = l[2] / 100 * 2970, l[3] / 100 * 2100
        return (l[0], l[1], l[0] + cw, l[1] + ch)  # one character, plotter units

    # hp2xx maps the page its own way: its scale and offset are read from
    # its frame, which must be as wide for its height as the plotter's.
    hf = frame_of(pics["hp2xx"])
    check(hf is not None, "hp2xx: no frame found")
    sx = (hf[1] - hf[0]) / (fx1 - fx0)
    sy = (hf[3] - hf[2]) / (fy1 - fy0)
    check(abs(sx / sy - 1) < 0.02, f"hp2xx: the picture is distorted (x {sx:.4f}, y {sy:.4f} px a unit)")
    check(pics["hp2xx"].w > pics["hp2xx"].h, "hp2xx: the picture is not wider than high")

    def hp2xx_px(u):
        return hf[0] + (u[0] - fx0) * sx, hf[3] - (u[1] - fy0) * sy

    mapping = {"pdf": cairo_px, "svg": cairo_px, "png": cairo_px, "hp2xx": hp2xx_px}
    boxes = {}
    for key, pic in pics.items():
        px = mapping[key]
        mm = MM if key != "hp2xx" else sx * 10
        if key != "hp2xx":
            check(abs(pic.w - 297 * MM) < 2 and abs(pic.h - 210 * MM) < 2,
                  f"{key}: page of {pic.w} x {pic.h} pixels, not A4 landscape at {DPI} dpi")
            f = frame_of(pic)
            want = (*cairo_px((fx0, fy1)), *cairo_px((fx1, fy0)))
            got = (f[0], f[2], f[1], f[3]) if f else None
            check(got is not None and all(abs(g - w) <= mm for g, w in zip(got, want)),
                  f"{key}: frame (left, top, right, bottom) at {got}, the plotter's at {want}")
        for what, u in places.items():
            p = px(u)
            limit = 250 if what == "grid line" else 170
            check(pic.ink_near(p[0], p[1], mm, limit), f"{key}: no ink within 1 mm of the {what} {u}")
        for what, u in blank.items():
            p = px(u)
            check(not pic.ink_near(p[0], p[1], 2 * mm), f"{key}: ink {what} {u}, where the page is blank")
        check(pic.ink_fraction() < 0.15, f"{key}: {pic.ink_fraction():.0%} of the page is ink")
        if key != "hp2xx":
            # The y-axis title, whose line is 2 mm from the left edge, stays
            # whole: its ink lies near the edge but not on it.
            edge = pic.box(0, 0, 1, pic.h - 1)
            check(edge is None, f"{key}: ink on the left edge of the page at {edge}, a label is cut")
            check(pic.box(2, 0, 6 * mm, pic.h - 1) is not None, f"{key}: no y-axis title near the left edge")
        b = label_box(tick_label)
        (ax, ay), (bx, by) = px((b[0], b[1])), px((b[2], b[3]))
        got = pic.box(ax - 2 * mm, by - 2 * mm, bx + 2 * mm, ay + 2 * mm)
        boxes[key] = got
        want = (ax, by, bx, ay)
        check(got is not None and all(abs(g - w) <= mm + 1 for g, w in zip(got, want)),
              f"{key}: the tick label {tick_label[4]!r} has its ink at {got}, the plotter's box is {want}")
    # hp2xx's axis titles: the y title (upwards from its line, with the
    # characters left of it) as long along its line as the x title, as
    # thick across it, and inside the picture. Both have 17 characters
    # from their first.
    hp = pics["hp2xx"]
    xt = next(l for l in labels if "---->" in l[4] and l[1] < fy0 and l[0] > fx0)
    yt = next(l for l in labels if "---->" in l[4] and l[0] < fx0)
    cell, ch = xt[2] / 100 * 2970 * 1.5, xt[3] / 100 * 2100
    (ax, ay), (bx, by) = hp2xx_px((xt[0] - 20, xt[1] - 20)), hp2xx_px((xt[0] + 17 * cell + 20, xt[1] + ch + 20))
    xbox = hp.box(ax, by, bx, ay)
    (ax, ay), (bx, by) = hp2xx_px((yt[0] - 3 * ch, yt[1] - 20)), hp2xx_px((yt[0] + 20, yt[1] + 17 * cell + 20))
    ybox = hp.box(max(ax, 0), by, bx, ay)
    if check(xbox is not None and ybox is not None, f"hp2xx: axis titles at {xbox} and {ybox}"):
        x_long, x_thick = xbox[2] - xbox[0], xbox[3] - xbox[1]
        y_long, y_thick = ybox[3] - ybox[1], ybox[2] - ybox[0]
        check(abs(y_long - x_long) <= 0.03 * x_long and abs(y_thick - x_thick) <= max(2, 0.1 * x_thick),
              f"hp2xx: the y title is {y_long} x {y_thick} pixels, the x title {x_long} x {x_thick}")
        check(ybox[0] >= sx * 10, f"hp2xx: the y title comes within 1 mm of the picture's left edge ({ybox})")

    # The pages of cairo agree with each other to the pixel or two.
    for key in ("svg", "png"):
        if boxes.get(key) and boxes.get("pdf"):
            check(all(abs(g - w) <= 2 for g, w in zip(boxes[key], boxes["pdf"])),
                  f"{key}: tick label box {boxes[key]}, the PDF's {boxes['pdf']}")

    # The texts of the PDF.
    text = subprocess.run(["pdftotext", runs["plot.pdf"][0], "-"], capture_output=True, check=True).stdout.decode()
    for want in ("CHANNEL", "F(E)", "oktavian_Al_neutron_", "ZEQ 7.32 orven,11-14-2023"):
        check(want in text, f"pdf: pdftotext finds no {want!r}")
    # The PDF says it was made on its label's date, not when: the session
    # made again a second later writes the same bytes.
    info = subprocess.run(["pdfinfo", runs["plot.pdf"][0]], capture_output=True, check=True).stdout.decode()
    check(re.search(r"^CreationDate:\s+Tue Nov 14 00:00:00 2023", info, re.M) is not None,
          f"pdf: the creation date is not the label's: {info!r}")
    time.sleep(1.1)
    again, _ = run_session(vanto, data, scratch, "plot.pdf")
    check(open(os.path.join(again, "plot.pdf"), "rb").read() == open(runs["plot.pdf"][0], "rb").read(),
          "pdf: the same session a second later writes another file")

    # VANTO_DPI sets the PNG's resolution; a value out of range is said and 150 taken.
    for value, dpi, said in (("75", 75, False), ("300", 300, False), ("20", 150, True), ("150x", 150, True)):
        d2, p = run_session(vanto, data, scratch, "plot.png", {"VANTO_DPI": value})
        png = os.path.join(d2, "plot.png")
        pic_w = int.from_bytes(open(png, "rb").read()[16:20], "big")
        check(abs(pic_w - 297 / 25.4 * dpi) < 1, f"VANTO_DPI={value}: PNG {pic_w} pixels wide")
        check((b"VANTO_DPI" in p.stderr) == said, f"VANTO_DPI={value}: standard error {p.stderr!r}")
        if value == "75":
            # Python's own reading of the page (zlib and the PNG filters)
            # gives the pixels that pngtopnm (libpng) gives.
            by_python = png_pixels.pixels(open(png, "rb").read())
            by_libpng = read_ppm_bytes(subprocess.run(["pngtopnm", png], capture_output=True, check=True).stdout)
            check(by_python == by_libpng, f"VANTO_DPI=75: Python reads other pixels of the PNG page than pngtopnm")

    # A full disk under a page is reported as the HP-GL file's write error.
    for name in ("full.pdf", "full.svg", "full.png"):
        _, p = run_session(vanto, data, scratch, name, full=True)
        out = p.stdout.decode("latin-1")
        check(p.returncode == 1, f"{name} on a full disk: exit status {p.returncode}")
        check(f" write error on the plot file {name}: No space left on device; the plot file is incomplete" in out,
              f"{name} on a full disk: no write error said")
        check(p.stderr.decode() == f'vanto: not all output was written: plot file "{name}" (No space left on device)\n',
              f"{name} on a full disk: standard error {p.stderr!r}")

    # The program itself links no cairo; without its module beside it a
    # page cannot be written, which is said like a failed plot file.
    needed = subprocess.run(["readelf", "-d", vanto], capture_output=True, check=True).stdout
    check(b"cairo" not in needed, "vanto links cairo")
    lone = os.path.join(scratch, "lone")
    os.mkdir(lone)
    shutil.copy(vanto, lone)
    os.makedirs(os.path.join(scratch, "share", "vanto"))  # where it finds its font
    shutil.copy(os.path.join(os.path.dirname(vanto), "..", "fonts", "ZEVA.FON"),
                os.path.join(scratch, "share", "vanto"))
    d3, p = run_session(os.path.join(lone, "vanto"), data, scratch, "plot.pdf")
    check(p.returncode == 1, f"without the module: exit status {p.returncode}")
    check(b'plot file "plot.pdf" (the page writer vanto-cairo.so is missing' in p.stderr,
          f"without the module: standard error {p.stderr!r}")
    check(not os.path.exists(os.path.join(d3, "plot.pdf")), "without the module: a plot.pdf was made")

    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
