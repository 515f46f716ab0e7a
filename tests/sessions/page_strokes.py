#!/usr/bin/env python3
"""The plot file of every golden session drawn again as PDF, SVG and PNG
pages (page_replay, through the module vanto-cairo.so), once as the
plot-file pass draws it and once with every line stroked on its own, as the
writer once did. A PDF or SVG page strokes the lines of one style in a row
as one path (the replay tells the writer nothing of what it draws, so every
line has the frame's style; putting the pen away after each line, as the
one-by-one replay does, ends the path): it holds fewer paths, and its
rendering (pdftoppm, rsvg-convert at 150 dpi) is the same picture. Only
where antialiased lines overlap may an edge pixel differ, since one path
covers an overlap once where lines one by one cover it twice. The bounds: no channel of a pixel differs by more
than 96 of 255 (a line missing, or drawn where none is, differs by all of
it; the golden plots differ by at most 51), and the pixels that differ are
at most 2 % of the ink's (at most 0.9 % in the golden plots; 6 % on the
benchmark's page of 5000 uncertainty bars across a histogram). A PNG page
strokes its lines one by one: its pixels are the same either way.
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

DPI = 150
# Bounds of the edge pixels that may differ between one path and lines one
# by one (see above).
MOST_CHANNEL_DIFFERENCE = 96
MOST_DIFFERING_SHARE_OF_INK = 0.02

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def read_pnm(data):
    """(width, height, rgb bytes) of a binary PPM."""
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if m is None:
        raise ValueError("not a binary PPM")
    w, h = int(m.group(1)), int(m.group(2))
    return w, h, data[m.end():m.end() + 3 * w * h]


def picture(path, fmt, scratch):
    """The page as a PPM's (width, height, rgb), by the reader of its format."""
    if fmt == "pdf":
        out = subprocess.run(["pdftoppm", "-r", str(DPI), "-singlefile", path], capture_output=True, check=True).stdout
    elif fmt == "svg":
        png = os.path.join(scratch, "svg.png")
        subprocess.run(["rsvg-convert", "-d", str(DPI), "-p", str(DPI), "-b", "white", "-o", png, path], check=True)
        out = subprocess.run(["pngtopnm", png], capture_output=True, check=True).stdout
    else:
        out = subprocess.run(["pngtopnm", path], capture_output=True, check=True).stdout
    return read_pnm(out)


def compare(a, b):
    """(pixels that differ, the largest channel difference, ink pixels)."""
    w, h, pa = a
    _, _, pb = b
    row = 3 * w
    white = b"\xff" * row
    differ = most = ink = 0
    for y in range(h):
        ra, rb = pa[y * row:(y + 1) * row], pb[y * row:(y + 1) * row]
        if ra != white:
            ink += sum(1 for i in range(0, row, 3) if ra[i] + ra[i + 1] + ra[i + 2] < 3 * 250)
        if ra == rb:
            continue
        for i in range(0, row, 3):
            if ra[i:i + 3] == rb[i:i + 3]:
                continue
            differ += 1
            most = max(most, *(abs(ra[i + k] - rb[i + k]) for k in range(3)))
    return differ, most, ink


def svg_paths(path):
    """The stroked paths of an SVG page (the glyphs of its texts are filled)."""
    text = open(path, encoding="utf-8", errors="replace").read()
    return len(re.findall(r"<path [^>]*stroke-width", text))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="the build's bin directory (vanto-cairo.so)")
    ap.add_argument("--replay", required=True, help="the page_replay program")
    ap.add_argument("--cases", required=True, help="tests/sessions/cases")
    ap.add_argument("--report", action="store_true", help="print the figures of every page")
    a = ap.parse_args()
    for tool in ("pdftoppm", "rsvg-convert", "pngtopnm"):
        if shutil.which(tool) is None:
            print(f"{tool} is not installed (scripts/setup.sh installs it)")
            return 1
    module = os.path.join(a.bin, "vanto-cairo.so")
    plots = []
    for golden in sorted(glob.glob(os.path.join(a.cases, "*", "*.golden"))):
        with open(golden, "rb") as f:
            if f.read(20).startswith(b" i300;"):
                plots.append(golden)
    check(len(plots) >= 10, f"only {len(plots)} golden plot files found in {a.cases}")
    scratch = tempfile.mkdtemp(prefix="vanto-strokes-")
    try:
        for golden in plots:
            name = os.path.basename(os.path.dirname(golden))
            for fmt in ("pdf", "svg", "png"):
                pages = {}
                for mode in ("joined", "one-by-one"):
                    out = os.path.join(scratch, f"{mode}.{fmt}")
                    argv = [a.replay, module, golden, out, str(DPI)] + (["one-by-one"] if mode == "one-by-one" else [])
                    p = subprocess.run(argv, capture_output=True, text=True)
                    if not check(p.returncode == 0, f"{name} {fmt} {mode}: page_replay: {p.stderr.strip()}"):
                        break
                    pages[mode] = out
                if len(pages) < 2:
                    continue
                if fmt == "svg":
                    joined, apart = svg_paths(pages["joined"]), svg_paths(pages["one-by-one"])
                    if a.report:
                        print(f"{name:28} svg: {joined} stroked paths, {apart} one by one")
                    check(0 < joined <= apart, f"{name}: {joined} stroked paths in the SVG page, {apart} one by one")
                    # Every golden plot lifts its pen between lines of one pen.
                    check(joined < apart, f"{name}: the SVG page strokes its {apart} lines one by one")
                pa = picture(pages["joined"], fmt, scratch)
                pb = picture(pages["one-by-one"], fmt, scratch)
                if not check(pa[:2] == pb[:2], f"{name} {fmt}: {pa[:2]} pixels, one by one {pb[:2]}"):
                    continue
                differ, most, ink = compare(pa, pb)
                if a.report:
                    print(f"{name:28} {fmt}: {differ:6} of {ink:7} ink pixels differ "
                          f"({differ / max(ink, 1):.2%}), by at most {most}")
                where = f"{name} {fmt}: {differ} pixels differ"
                if fmt == "png":
                    check(differ == 0, where + " (a PNG page strokes its lines one by one)")
                    continue
                check(check(ink > 0, f"{name} {fmt}: no ink") and differ <= MOST_DIFFERING_SHARE_OF_INK * ink,
                      f"{where}, of {ink} ink pixels")
                check(most <= MOST_CHANNEL_DIFFERENCE, f"{where}, one by {most} in a channel")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
