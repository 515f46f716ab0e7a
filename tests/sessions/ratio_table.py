#!/usr/bin/env python3
"""RA in a whole session: the H-1 capture cross sections of two
evaluations (JEFF-3.3, MAT 125, and ENDF/B-IV, MAT 1269) on one plot, the
ratio plot of the second over the first (RA) and of the first over the
second (RA 2) written by HP as a table (a .csv plot file) and read with
Python's csv. Its points are the union of the two tapes' energies inside
their common range, and at each the ratio of the two sections, each
interpolated here by its own TAB1 laws, within float precision; the
ratio's laws are log-log where both sections are log-log, lin-lin
elsewhere; the plot has one curve, the y axis linear and titled RATIO."""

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

JEFF = "jeff33_H1_sandy.endf"
B4 = "njoy_t404_endfb4_14mat.endf"


def endf_real(field):
    s = field.replace(" ", "")  # blanks inside a number ("1.00000- 5") are none
    for k in range(len(s) - 1, 0, -1):
        if s[k] in "+-" and s[k - 1] not in "eE":
            return float(s[:k] + "e" + s[k:])
    return float(s)


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def section(path, mat, mt):
    """MF 3 section: (NBT, INT pairs, x, y), energies in eV."""
    body = [ln for ln in open(path).read().splitlines() if len(ln) >= 75 and ln[66:70].strip() == str(mat)
            and ln[70:72].strip() == "3" and ln[72:75].strip() == str(mt)]
    nr, np_ = int(body[1][44:55]), int(body[1][55:66])
    fields = [ln[i:i + 11] for ln in body[2:] for i in range(0, 66, 11)]
    pairs = [int(f) for f in fields[:2 * nr]]
    rest = [endf_real(f) for f in fields[6 * ((2 * nr + 5) // 6):][:2 * np_]]
    # The values as the program holds them: floats.
    return [(pairs[2 * k], pairs[2 * k + 1]) for k in range(nr)], [f32(v) for v in rest[0::2]], \
        [f32(v) for v in rest[1::2]]


def law_of(ranges, panel):
    """The INT of panel (0-based, between points panel and panel + 1)."""
    for nbt, law in ranges:
        if nbt >= panel + 2:
            return law
    return ranges[-1][1]


def value(sec, e):
    ranges, x, y = sec
    for i in range(len(x) - 1):
        if x[i] <= e <= x[i + 1] and x[i + 1] > x[i]:
            law = law_of(ranges, i)
            x0, x1, y0, y1 = x[i], x[i + 1], y[i], y[i + 1]
            lnx = x0 > 0 and x1 > 0 and e > 0
            lny = y0 > 0 and y1 > 0
            if law == 1:
                return y0 if e < x1 else y1
            if law == 3 and lnx:
                return y0 + (y1 - y0) * math.log(e / x0) / math.log(x1 / x0)
            if law == 4 and lny:
                return y0 * math.exp(math.log(y1 / y0) * (e - x0) / (x1 - x0))
            if law == 5 and lnx and lny:
                return y0 * math.exp(math.log(y1 / y0) * math.log(e / x0) / math.log(x1 / x0))
            return y0 + (y1 - y0) * (e - x0) / (x1 - x0)
    raise ValueError(e)


def run(program, data, ra):
    work = tempfile.mkdtemp(prefix="vanto-ratio-table-")
    try:
        for name in (JEFF, B4):
            shutil.copy(os.path.join(data, "endf", name), work)
        a = [JEFF, "0 4", "0 1.0", "3", "125 102", "OK", "9999 0", "", "",
             B4, "0 1.0", "3", "1269 102", "", ra, "CH", "14", "ratio.csv", "17", "HP", "n",
             "OK", "OK", "9999 0", "n"]
        env = dict(os.environ, VANTO_SCREEN="none", SOURCE_DATE_EPOCH="1700000000")
        p = subprocess.run([program], input=("\n".join(a) + "\n").encode(), cwd=work, env=env,
                           capture_output=True, timeout=120)
        path = os.path.join(work, "ratio.csv")
        return p, open(path, "rb").read() if os.path.exists(path) else None
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    args = ap.parse_args()
    program = os.path.join(args.bin, "vanto")
    jeff = section(os.path.join(args.data, "endf", JEFF), 125, 102)
    b4 = section(os.path.join(args.data, "endf", B4), 1269, 102)
    failures = 0

    def fail(why):
        nonlocal failures
        print(why)
        failures += 1

    for ra, num, den in (("RA", b4, jeff), ("RA 2", jeff, b4)):
        p, table = run(program, args.data, ra)
        if p.returncode != 0 or table is None:
            fail(f"{ra}: status {p.returncode}, {p.stderr.decode(errors='replace')[-300:]}")
            continue
        records = list(csv.reader(io.StringIO(table.decode(), newline="")))
        head = {r[0]: r[1:] for r in records if r and r[0].startswith("# ")}
        curves = [r for r in records if r and r[0].startswith("# ") and r[0][2:].isdigit()]
        rows = [r for r in records if r and not r[0].startswith("#")][1:]
        if len(curves) != 1 or head.get("# y axis") != ["RATIO"] or head.get("# lay") != ["2"]:
            fail(f"{ra}: curves {curves}, y axis {head.get('# y axis')}, lay {head.get('# lay')}")
            continue
        lo, hi = max(num[1][0], den[1][0]), min(num[1][-1], den[1][-1])
        grid = sorted({e for e in num[1] + den[1] if lo <= e <= hi})
        xs = [f32(float(r[1])) for r in rows]  # 9 digits: the very float
        if xs != grid:
            fail(f"{ra}: {len(xs)} points, the union of the tapes' energies has {len(grid)}")
            continue
        worst = 0.0
        for r in rows:
            e, got = f32(float(r[1])), float(r[2])
            want = value(num, e) / value(den, e)
            worst = max(worst, abs(got - want) / abs(want))
            if r[3] != "":
                fail(f"{ra}: a dy {r[3]!r} where neither curve has uncertainties")
        print(f"{ra}: {len(rows)} points, largest relative difference {worst:.2e}")
        if worst > 2e-6:
            fail(f"{ra}: the ratio differs from the tapes' by {worst:.2e}")
        # Log-log over log-log stays log-log; a lin-lin range makes lin-lin.
        laws = curves[0][9]
        want_laws = []
        for i in range(len(grid) - 1):
            mid = math.sqrt(grid[i] * grid[i + 1])
            ln = [law_of(s[0], next(k for k in range(len(s[1]) - 1) if s[1][k] <= mid <= s[1][k + 1]))
                  for s in (num, den)]
            want_laws.append("log-log" if ln == [5, 5] else "lin-lin")
        text, first = [], 1
        for i, law in enumerate(want_laws):
            if text and text[-1][1] == law:
                text[-1][0] = i + 2
            else:
                text.append([i + 2, law])
        expect = []
        for nbt, law in text:
            expect.append(f"{first}-{nbt} {law}")
            first = nbt
        if laws != ";".join(expect):
            fail(f"{ra}: laws {laws!r}, expected {';'.join(expect)!r}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
