#!/usr/bin/env python3
"""The plotted numbers as a table (a plot-file name ending in .csv), read
back by real readers and checked against values computed here from the
input files.

  - The golden sessions table-real-spectra (the OKTAVIAN spectrum scaled by
    fakt 0.0 with its uncertainties and a quoted curve text; the FNS
    spectrum per unit lethargy with fakt 2.5) and table-endf-overlay (three
    H-1 cross sections of an ENDF tape, point curves with their laws) are
    run again. Python's csv reads each table; every x, y, dy and bin edge is
    the float computed here in single precision from the input file, the
    answers' factors and the boundary rules (exactly; within two units in
    the last place where a logarithm is taken), and each field is the %.9g
    text of its float, which reads back to it. The header records name the
    program, the date of SOURCE_DATE_EPOCH, the axis titles, and per curve
    its text, comment, factors, kinds, row count and interpolation laws (the
    tape's NBT, INT pairs).
  - gnuplot, with set datafile separator ",", reads each curve as the data
    set of its index, and pandas.read_csv(name, comment="#") reads all
    curves as one frame; both get the same floats.
  - A column file with a header line and per-cent uncertainties in column 4
    (the columns given after iskip, ichenn) plots exactly as the same
    points written as plain x, y, absolute dy columns: the two HP-GL plot
    files are equal byte for byte, and the table's dy are the per cent of
    |y|.
  - A table that cannot be written (a name on a full device) is said and
    fails the run; an old file of that name stays as it was.
"""
import argparse
import csv
import io
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from fractions import Fraction

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def f32(v):
    """v rounded to the nearest float (one IEEE single operation's result)."""
    return struct.unpack("<f", struct.pack("<f", v))[0]


def next_f32(v, up):
    bits = struct.unpack("<i", struct.pack("<f", v))[0]
    if v == 0.0:
        bits = 1 if up else -2147483647
    elif (v > 0) == up:
        bits += 1
    else:
        bits -= 1
    return struct.unpack("<f", struct.pack("<i", bits))[0]


def f32_text(text):
    """The float nearest to a decimal text, rounded once (as the reader does)."""
    exact = Fraction(text)
    best = f32(float(exact))
    for c in (next_f32(best, False), next_f32(best, True)):
        d, e = abs(Fraction(c) - exact), abs(Fraction(best) - exact)
        if d < e or (d == e and struct.pack("<f", c)[0] % 2 == 0):
            best = c
    return best


def endf_real(field):
    """An ENDF real field ("1.000000-5", "2.224631+6") as a decimal text."""
    s = field.strip()
    for i in range(len(s) - 1, 0, -1):
        if s[i] in "+-" and s[i - 1] not in "eE":
            return s[:i] + "e" + s[i:]
    return s


def run(vanto, case_dir, data, answers=None, files=None, outputs=()):
    """Runs a session in a scratch folder; (status, stdout, stderr, {output: bytes})."""
    d = tempfile.mkdtemp(prefix="vanto-table-")
    try:
        cfg = {}
        if case_dir is not None:
            for line in open(os.path.join(case_dir, "session.cfg")):
                k, _, v = line.partition("=")
                cfg[k.strip()] = v.strip()
            answers = open(os.path.join(case_dir, "answers.txt"), "rb").read()
            for name in cfg.get("files", "").split():
                shutil.copy(os.path.join(data, name), d)
            outputs = cfg.get("outputs", "").split()
        for name, content in (files or {}).items():
            if isinstance(content, bytes):
                open(os.path.join(d, name), "wb").write(content)
            else:
                os.symlink(content[0], os.path.join(d, name))
        env = dict(os.environ, VANTO_SCREEN="none", SOURCE_DATE_EPOCH="1700000000")
        for k in ("DISPLAY", "VANTO_MAX_POINTS", "VANTO_ADAPTER"):
            env.pop(k, None)
        p = subprocess.run([vanto], input=answers, cwd=d, env=env, capture_output=True, timeout=60)
        got = {}
        for name in outputs:
            path = os.path.join(d, name)
            got[name] = open(path, "rb").read() if os.path.exists(path) else None
        return p.returncode, p.stdout, p.stderr, got
    finally:
        shutil.rmtree(d, ignore_errors=True)


class Table:
    """A table as Python's csv reads it: the header records and the rows."""

    def __init__(self, data, label):
        self.label = label
        self.records = list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))
        self.head = {r[0][2:]: r[1:] for r in self.records if r and r[0].startswith("# ")}
        lines = data.split(b"\r\n")
        check(lines[-1] == b"" and all(b"\n" not in x and b"\r" not in x for x in lines),
              f"{label}: every record ends in CR LF")
        names = [r for r in self.records if r and not r[0].startswith("#")][0]
        check(names == ["curve", "x", "y", "dy", "x_left", "x_right"], f"{label}: column names {names}")
        self.rows = [r for r in self.records if r and not r[0].startswith("#")][1:]
        self.curves = {}
        for r in self.rows:
            self.curves.setdefault(int(r[0]), []).append(r)
        # The curve records: "# k", text, comment, fakt, factor, iun, modin, modpl, rows, laws.
        self.curve = {int(r[0][2:]): r[1:] for r in self.records
                      if r and r[0].startswith("# ") and r[0][2:].isdigit()}

    def column(self, k, j):
        """Column j of curve k as floats ('' stays '')."""
        out = []
        for r in self.curves[k]:
            if r[j] == "":
                out.append("")
                continue
            v = float(r[j])
            check(r[j] == "%.9g" % f32(v), f"{self.label}: {r[j]!r} is not the %.9g text of the float it reads as")
            out.append(f32(v))
        return out


def same(got, want, label, ulps=0):
    """Floats equal, or within ulps units in the last place."""
    if len(got) != len(want):
        return check(False, f"{label}: {len(got)} values, expected {len(want)}")
    for i, (g, w) in enumerate(zip(got, want)):
        if g == w:
            continue
        if ulps and isinstance(g, float) and isinstance(w, float) and w != 0 and \
                abs(g - w) <= ulps * abs(w) * 2.0 ** -23:
            continue
        return check(False, f"{label}: value {i + 1} is {g!r}, expected {w!r}")
    return True


def column_file(path, skip):
    """The numbers of a column file after skip lines: rows of decimal texts."""
    rows = []
    for line in open(path).read().splitlines()[skip:]:
        fields = line.replace(",", " ").split()
        if fields:
            rows.append(fields)
    return rows


def boundaries(x, ichenn):
    """The bin boundaries of the column reader, in single precision."""
    n = len(x)
    b = list(x) + [0.0]
    if ichenn == 0:
        b[n] = f32(x[n - 1] + f32(0.5 * f32(x[n - 1] - x[n - 2])))
        first = f32(x[0] - f32(0.5 * f32(x[1] - x[0])))
        for i in range(n - 1, 0, -1):
            b[i] = f32(0.5 * f32(b[i - 1] + b[i]))
        b[0] = first
    elif ichenn == 1:
        b[n] = f32(x[n - 1] + f32(x[n - 1] - x[n - 2]))
    return b


def per_lethargy(v, a, b):
    return f32(f32(v * f32(b - a)) / f32(math.log(f32(b / a))))


def middle_log(a, b):
    return f32(math.sqrt(a * b))


def gnuplot_columns(table_bytes, index, cols):
    """What gnuplot reads from data set index: one list per column."""
    if shutil.which("gnuplot") is None:
        check(False, "gnuplot is not installed (scripts/setup.sh installs it)")
        return None
    d = tempfile.mkdtemp(prefix="vanto-gnuplot-")
    try:
        path = os.path.join(d, "t.csv")
        open(path, "wb").write(table_bytes)
        # gnuplot's own table of what it read, with 9 digits.
        script = (f'set datafile separator ","\nset table "{d}/out.txt"\nset format x "%.9g"\n'
                  f'set format y "%.9g"\nplot "{path}" index {index} using {cols[0]}:{cols[1]} with points\n'
                  'unset table\n')
        p = subprocess.run(["gnuplot"], input=script.encode(), capture_output=True, timeout=60)
        if not check(p.returncode == 0, f"gnuplot failed: {p.stderr[-300:]!r}"):
            return None
        xs, ys = [], []
        for line in open(os.path.join(d, "out.txt")):
            f = line.split()
            if len(f) == 3 and not line.startswith("#"):
                xs.append(f32(float(f[0])))
                ys.append(f32(float(f[1])))
        return xs, ys
    finally:
        shutil.rmtree(d, ignore_errors=True)


# pandas comes with Debian's Python (scripts/setup.sh installs python3-pandas).
PANDAS_PYTHON = "/usr/bin/python3"
PANDAS_READ = """
import sys, pandas
df = pandas.read_csv(sys.argv[1], comment="#")
for k, g in df.groupby("curve"):
    for c in ("x", "y", "dy"):
        print(k, c, " ".join("nan" if v != v else float(v).hex() for v in g[c]))
"""


def pandas_columns(table_bytes):
    """What pandas.read_csv(name, comment="#") reads: {(curve, column): floats or ''}."""
    d = tempfile.mkdtemp(prefix="vanto-pandas-")
    try:
        path = os.path.join(d, "t.csv")
        open(path, "wb").write(table_bytes)
        p = subprocess.run([PANDAS_PYTHON, "-c", PANDAS_READ, path], capture_output=True, timeout=120)
        if not check(p.returncode == 0, f"pandas could not read the table: {p.stderr[-300:]!r}"):
            return None
        out = {}
        for line in p.stdout.decode().splitlines():
            k, c, *vals = line.split(" ")
            out[(int(k), c)] = ["" if v == "nan" else f32(float.fromhex(v)) for v in vals]
        return out
    finally:
        shutil.rmtree(d, ignore_errors=True)


def read_by_pandas(table_bytes, t, label):
    """pandas gets the floats Python's csv gets, curve by curve."""
    got = pandas_columns(table_bytes)
    if got is None:
        return
    check(sorted({k for k, _ in got}) == sorted(t.curves), f"{label}: pandas finds curves {sorted(got)}")
    for k in t.curves:
        for j, c in ((1, "x"), (2, "y"), (3, "dy")):
            same(got.get((k, c), []), t.column(k, j), f"{label} curve {k} {c} read by pandas")


def real_spectra(vanto, cases, data):
    status, out, err, got = run(vanto, os.path.join(cases, "table-real-spectra"), data)
    check(status == 0 and err == b"", f"real spectra: status {status}, {err[-300:]!r}")
    for name in ("oktavian.csv", "FNS_175.CSV"):
        if not check(got.get(name) is not None, f"real spectra: no {name}"):
            return
        check(b" plot-file name:" + name.encode() in out, f"real spectra: the console names {name}")

    # OKTAVIAN: iskip 1, ichenn 0 (middles), iun 1, fakt 1.0 when read; at
    # the menu fakt 0.0 (the largest value to the top of the frame: 1.05
    # times it, the automatic y range), a text and a comment with a comma
    # and quotes. lay 4: a bin's x is its geometric middle.
    t = Table(got["oktavian.csv"], "oktavian.csv")
    rows = column_file(os.path.join(data, "spectra", "oktavian_Al_neutron_flux.csv"), 1)
    x = [f32_text(r[0]) for r in rows]
    y = [f32_text(r[1]) for r in rows]
    dy = [f32_text(r[2]) for r in rows]
    b = boundaries(x, 0)
    ymax = max(y)
    factor = f32(f32(f32(1.05) * ymax) / ymax)
    check(t.head.get("program", [""])[0].startswith("VANTO "), f"oktavian: program {t.head.get('program')}")
    check(t.head.get("date") == ["2023-11-14"], f"oktavian: date {t.head.get('date')}")
    check(t.head.get("x axis") == ["CHANNEL"] and t.head.get("y axis") == ["F(E)"],
          f"oktavian: titles {t.head.get('x axis')} {t.head.get('y axis')}")
    check(t.head.get("comment line") == ["OKTAVIAN, 2 sigma"], f"oktavian: comment {t.head.get('comment line')}")
    want = ['Al, "sphere" 14 MeV', "", "0", "%.9g" % factor, "1", "1", "1", str(len(y)), f"1-{len(y) + 1} histogram"]
    check(t.curve.get(1) == want, f"oktavian: curve record {t.curve.get(1)}, expected {want}")
    check(list(t.curves) == [1], f"oktavian: curves {list(t.curves)}")
    same(t.column(1, 4), b[:-1], "oktavian x_left")
    same(t.column(1, 5), b[1:], "oktavian x_right")
    same(t.column(1, 1), [middle_log(b[i], b[i + 1]) for i in range(len(y))], "oktavian x")
    same(t.column(1, 2), [f32(v * factor) for v in y], "oktavian y")
    same(t.column(1, 3), [f32(v * factor) for v in dy], "oktavian dy")
    g = gnuplot_columns(got["oktavian.csv"], 0, (2, 3))
    if g is not None:
        same(g[0], t.column(1, 1), "oktavian x read by gnuplot")
        same(g[1], t.column(1, 2), "oktavian y read by gnuplot")
    read_by_pandas(got["oktavian.csv"], t, "oktavian")

    # FNS: iskip 1, ichenn 1 (left boundaries), no uncertainties, ifee 1
    # (per unit lethargy), fakt 2.5 at the menu; the name in upper case.
    t = Table(got["FNS_175.CSV"], "FNS_175.CSV")
    rows = column_file(os.path.join(data, "spectra", "sandy_JAEA_FNS_175.csv"), 1)
    x = [f32_text(r[0]) for r in rows]
    y = [f32_text(r[1]) for r in rows]
    b = boundaries(x, 1)
    check(t.head.get("y axis") == ["F(E)*E"] and t.head.get("ifee") == ["1"], f"FNS: y axis {t.head.get('y axis')}")
    check(t.curve.get(1, [])[2:5] == ["2.5", "2.5", "0"], f"FNS: fakt, factor, iun {t.curve.get(1)}")
    same(t.column(1, 4), b[:-1], "FNS x_left")
    same(t.column(1, 5), b[1:], "FNS x_right")
    same(t.column(1, 2), [per_lethargy(f32(v * 2.5), b[i], b[i + 1]) for i, v in enumerate(y)], "FNS y", ulps=2)
    check(t.column(1, 3) == [""] * len(y), "FNS: dy is empty without uncertainty bars")
    # lay 4 asked, but a y limit 0 made the y axis linear (lay 2): x stays
    # logarithmic, so the middles are geometric.
    check(t.head.get("lay") == ["2"], f"FNS: lay {t.head.get('lay')}")
    same(t.column(1, 1), [middle_log(b[i], b[i + 1]) for i in range(len(y))], "FNS x")


def endf_sections(path, mat, mts):
    """The TAB1 of MF 3 sections: {mt: (laws text, x texts, y texts)}."""
    out = {}
    lines = [ln for ln in open(path).read().splitlines() if len(ln) >= 75]
    for mt in mts:
        body = [ln for ln in lines if ln[66:70].strip() == str(mat) and ln[70:72].strip() == "3"
                and ln[72:75].strip() == str(mt)]
        nr, np = int(body[1][44:55]), int(body[1][55:66])
        fields = [ln[i:i + 11] for ln in body[2:] for i in range(0, 66, 11)]
        pairs = [int(f) for f in fields[:2 * nr]]
        rest = [endf_real(f) for f in fields[6 * ((2 * nr + 5) // 6):]]  # the pairs after the NR lines
        names = {1: "histogram", 2: "lin-lin", 3: "lin-log", 4: "log-lin", 5: "log-log"}
        laws, first = [], 1
        for k in range(nr):
            laws.append(f"{first}-{pairs[2 * k]} {names[pairs[2 * k + 1]]}")
            first = pairs[2 * k]
        out[mt] = (";".join(laws), rest[0:2 * np:2], rest[1:2 * np:2])
    return out


def endf_overlay(vanto, cases, data):
    status, out, err, got = run(vanto, os.path.join(cases, "table-endf-overlay"), data)
    check(status == 0 and err == b"", f"ENDF overlay: status {status}, {err[-300:]!r}")
    if not check(got.get("overlay.csv") is not None, "ENDF overlay: no overlay.csv"):
        return
    t = Table(got["overlay.csv"], "overlay.csv")
    tape = endf_sections(os.path.join(data, "endf", "jeff33_H1_sandy.endf"), 125, (102, 2, 1))
    check(t.head.get("x axis") == ["ENERGY/eV"], f"ENDF overlay: x axis {t.head.get('x axis')}")
    check(t.head.get("y limits") == ["%.9g" % f32(1e-5), "100"], f"ENDF overlay: y limits {t.head.get('y limits')}")
    check(list(t.curves) == [1, 2, 3], f"ENDF overlay: curves {list(t.curves)}")
    for k, mt in ((1, 102), (2, 2), (3, 1)):
        laws, xs, ys = tape[mt]
        rec = t.curve.get(k, [])
        check(rec[:2] == [f"MAT= 125 MT={mt:3d}", "  1-H -  1"], f"ENDF overlay curve {k}: text {rec[:2]}")
        check(rec[2:9] == ["1", "1", "0", "2", "2", str(len(xs)), laws], f"ENDF overlay curve {k}: {rec}, laws {laws}")
        same(t.column(k, 1), [f32_text(v) for v in xs], f"ENDF overlay curve {k} x")
        same(t.column(k, 2), [f32_text(v) for v in ys], f"ENDF overlay curve {k} y")
        check(all(r[3:] == ["", "", ""] for r in t.curves[k]), f"ENDF overlay curve {k}: no dy, no edges")
        g = gnuplot_columns(got["overlay.csv"], k - 1, (2, 3))
        if g is not None:
            same(g[0], t.column(k, 1), f"ENDF overlay curve {k} x read by gnuplot")
            same(g[1], t.column(k, 2), f"ENDF overlay curve {k} y read by gnuplot")
    read_by_pandas(got["overlay.csv"], t, "ENDF overlay")
    # The data sets are separated by two empty records, as gnuplot's index wants.
    check(got["overlay.csv"].count(b"\r\n\r\n\r\n") == 2, "ENDF overlay: two empty records between curves")


# A column file with a header, a column not plotted, and the uncertainty
# in per cent of y in column 4; the same points as plain columns.
PERCENT = b"Energy,Counts,Flux,Error %\n1.0,11,4.0,10\n2.0,12,8.0,5\n4.0,13,-5.0,20\n7.0,14,2.5,12.5\n"


def percent_column(vanto):
    rows = [line.split(",") for line in PERCENT.decode().splitlines()[1:]]
    x = [f32_text(r[0]) for r in rows]
    y = [f32_text(r[2]) for r in rows]
    dy = [f32(f32(f32_text(r[3]) * abs(v)) / 100.0) for r, v in zip(rows, y)]
    plain = "".join("%.9g %.9g %.9g\n" % (a, v, d) for a, v, d in zip(x, y, dy)).encode()
    tail = b"CH\n14\nplot.hpgl\n17\nHP\nn\nCH\n14\nplot.csv\n17\nHP\nn\nOK\nn\n"
    st1, out1, err1, got1 = run(vanto, None, None, b"flux.csv\n0 1\n1 1.0\n2\n0 1 1 3 4 2\n" + tail,
                                {"flux.csv": PERCENT}, ("plot.hpgl", "plot.csv"))
    st2, _, err2, got2 = run(vanto, None, None, b"flux.csv\n0 1\n1 1.0\n2\n0 1\n" + tail,
                             {"flux.csv": plain}, ("plot.hpgl", "plot.csv"))
    check(st1 == 0 and st2 == 0 and not err1 and not err2, f"per cent: status {st1} {st2}, {err1!r} {err2!r}")
    check(b"      4 points read in\n      1 line without a number skipped\n" in out1,
          "per cent: the header line is skipped and counted")
    if not check(got1.get("plot.hpgl") and got2.get("plot.hpgl"), "per cent: no plot files"):
        return
    check(got1["plot.hpgl"] == got2["plot.hpgl"],
          "per cent: the plot differs from the plot of the same points as x, y, absolute dy")
    t = Table(got1["plot.csv"], "per cent")
    same(t.column(1, 2), y, "per cent y")
    same(t.column(1, 3), dy, "per cent dy")
    b = boundaries(x, 1)
    same(t.column(1, 4), b[:-1], "per cent x_left")
    # lay 1: a bin's x is the middle of its edges.
    same(t.column(1, 1), [f32(0.5 * f32(b[i] + b[i + 1])) for i in range(len(y))], "per cent x")


def unwritable(vanto):
    answers = b"flux.csv\n0 1\n1 1.0\n2\n0 1 1 3 4 2\nCH\n14\nfull.csv\n17\nHP\nn\nOK\nn\n"
    st, out, err, _ = run(vanto, None, None, answers, {"flux.csv": PERCENT, "full.csv": ("/dev/full",)})
    check(st == 1, f"full device: status {st}, expected 1")
    check(b" write error on the plot file full.csv: No space left on device; the plot file is incomplete" in out,
          f"full device: no console line: {out[-400:]!r}")
    check(err.splitlines()[-1:] == [b'vanto: not all output was written: plot file "full.csv" '
                                    b"(No space left on device)"], f"full device: standard error {err!r}")
    check(out.rstrip().endswith(b"Stop - Program terminated."), "full device: the dialogue did not go on to its end")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    a = ap.parse_args()
    vanto = os.path.abspath(os.path.join(a.bin, "vanto"))
    cases = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cases")
    real_spectra(vanto, cases, a.data)
    endf_overlay(vanto, cases, a.data)
    percent_column(vanto)
    unwritable(vanto)
    for f in failures:
        print("FAIL:", f)
    print(f"{'ok' if not failures else str(len(failures)) + ' failures'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
