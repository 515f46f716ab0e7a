#!/usr/bin/env python3
"""Spectra of MF 5 and cross sections of MF 10 as a user takes them out:
whole sessions write the plotted curve as a table (a .csv plot-file name),
Python's csv reads it back, and a plain reader of the tape here computes
what the curve must be.

  - The Cd-110 tape's tabulated (n,2n) and (n,n') continuum spectra (LF 1)
    at an incident energy between two tabulated ones: the row values are
    those of the nearest tabulated energy, the spectrum integrates to 1
    within 0.5 % and its mean energy is the one of the tape's numbers,
    both by the lin-lin law the table names.
  - The 14-material tape's fission (LF 7) and evaporation (LF 9) spectra:
    they integrate to 1 and have the mean energy of their formula, 1.5 and
    2 theta (theta read here from the tape).
  - The V-51 tape's MF 10 section: its rows are the tape's numbers.
  - The curve text names the file, and the comment the incident energy or
    the final state.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import table  # noqa: E402  (the session runner and the CSV reader of the table test)
from table import check, f32_text, endf_real  # noqa: E402


def endf_numbers(path, mat, mf, mt):
    """The records of a section as lists of six fields (texts)."""
    out = []
    for line in open(path, encoding="latin-1"):
        line = line.rstrip("\r\n").ljust(80)
        try:
            ident = (int(line[66:70]), int(line[70:72]), int(line[72:75]))
        except ValueError:
            continue
        if ident == (mat, mf, mt):
            out.append([line[11 * j:11 * j + 11] for j in range(6)])
    return out


def decimal(field):
    """An ENDF real field as a decimal text: "1.000000-5", "9.22340+ 4"."""
    return endf_real(field.replace(" ", "")) if field.strip() else "0"


def real(field):
    return float(decimal(field))


def count(field):
    return int(field) if field.strip() else 0


class Reader:
    """The records of a section read in order: TAB1 and TAB2 records."""

    def __init__(self, records):
        self.r = records
        self.i = 0

    def cont(self):
        rec = self.r[self.i]
        self.i += 1
        return real(rec[0]), real(rec[1]), count(rec[2]), count(rec[3]), count(rec[4]), count(rec[5])

    def tab1(self):
        c1, c2, l1, l2, nr, np_ = self.cont()
        ints = []
        for k in range(nr):
            rec = self.r[self.i]
            ints.append((count(rec[2 * (k % 3)]), count(rec[2 * (k % 3) + 1])))
            if k % 3 == 2 or k + 1 == nr:
                self.i += 1
        xs, ys = [], []
        for k in range(np_):
            rec = self.r[self.i]
            xs.append(rec[2 * (k % 3)])
            ys.append(rec[2 * (k % 3) + 1])
            if k % 3 == 2 or k + 1 == np_:
                self.i += 1
        return {"c1": c1, "c2": c2, "l2": l2, "ints": ints, "x": xs, "y": ys}


def moments(xs, ys):
    """Integral and first moment of a lin-lin curve, exactly."""
    m0 = m1 = 0.0
    for (a, b), (ya, yb) in zip(zip(xs, xs[1:]), zip(ys, ys[1:])):
        m0 += 0.5 * (b - a) * (ya + yb)
        m1 += (b - a) * (ya * (2 * a + b) + yb * (a + 2 * b)) / 6.0
    return m0, m1


def session(vanto, tape, answer, label):
    """One curve of the tape plotted (log-log) and written as a table."""
    answers = (f"tape.endf\n0 4\n0 1.0\n3\n{answer}\nCH\n14\nspectrum.csv\n17\nHP\nn\nOK\n9999 0\nn\n").encode()
    st, out, err, got = table.run(vanto, None, None, answers, {"tape.endf": (tape,)}, ["spectrum.csv"])
    if not check(st == 0 and got["spectrum.csv"] is not None, f"{label}: status {st}, {err[-300:]!r}"):
        return None, out
    return table.Table(got["spectrum.csv"], label), out


def tabulated(vanto, data):
    tape = os.path.join(data, "endf/endfb81_n-048_Cd_110.endf")
    for mt, asked in ((16, 1.31e7), (91, 5.3e6)):
        label = f"Cd-110 MF 5 MT {mt} at {asked:g} eV"
        rd = Reader(endf_numbers(tape, 4837, 5, mt))
        rd.cont()      # HEAD
        rd.tab1()      # p(E)
        c = rd.cont()  # TAB2: NR, NE
        rd.i += (c[4] + 2) // 3
        tables = [rd.tab1() for _ in range(c[5])]
        want = min(tables, key=lambda t: abs(t["c2"] - asked))
        t, out = session(vanto, tape, f"4837 {mt} 5 {asked:.4e}", label)
        if t is None:
            continue
        check(b" LF=1 tabulated spectrum at incident energy " in out, f"{label}: no LF=1 line")
        text, comment = t.curve[1][0], t.curve[1][1]
        check(text == f"MAT=4837 MT={mt:3d} MF 5", f"{label}: curve text {text!r}")
        check(comment == " 48-Cd-110 " + "%.3E" % want["c2"], f"{label}: comment {comment!r}")
        check(t.curve[1][8] == f"1-{len(want['x'])} lin-lin", f"{label}: laws {t.curve[1][8]!r}")
        xs, ys = t.column(1, 1), t.column(1, 2)
        table.same(xs, [f32_text(decimal(v)) for v in want["x"]], label + " x")
        table.same(ys, [f32_text(decimal(v)) for v in want["y"]], label + " y")
        m0, m1 = moments(xs, ys)
        check(abs(m0 - 1.0) <= 0.005, f"{label}: integral {m0}")
        t0, t1 = moments([real(v) for v in want["x"]], [real(v) for v in want["y"]])
        check(abs((m1 / m0) / (t1 / t0) - 1.0) <= 1e-6, f"{label}: mean {m1 / m0} eV, the tape's {t1 / t0} eV")


def analytic(vanto, data):
    tape = os.path.join(data, "endf/njoy_t404_endfb4_14mat.endf")
    for mat, mt, e, per_theta in ((1043, 18, 2.0e7, 1.5), (1296, 18, 1.5e7, 1.5), (1050, 91, 2.0e7, 2.0)):
        label = f"MAT {mat} MF 5 MT {mt} at {e:g} eV"
        rd = Reader(endf_numbers(tape, mat, 5, mt))
        rd.cont()
        p = rd.tab1()
        th = rd.tab1()
        theta = [real(y) for x, y in zip(th["x"], th["y"]) if abs(real(x) - e) <= 1e-6 * e]
        if not check(len(theta) == 1, f"{label}: {e} is no tabulated energy"):
            continue
        t, out = session(vanto, tape, f"{mat} {mt} 5 {e:.4e}", label)
        if t is None:
            continue
        law = "7 Maxwellian" if p["l2"] == 7 else "9 evaporation"
        check(f" LF={law} spectrum at incident energy".encode() in out, f"{label}: no LF line")
        xs, ys = t.column(1, 1), t.column(1, 2)
        check(len(xs) > 500 and xs == sorted(xs), f"{label}: {len(xs)} points, in order")
        m0, m1 = moments(xs, ys)
        check(abs(m0 - 1.0) <= 2e-3, f"{label}: integral {m0}")
        check(abs(m1 / m0 / (per_theta * theta[0]) - 1.0) <= 3e-3,
              f"{label}: mean {m1 / m0} eV, {per_theta} theta = {per_theta * theta[0]} eV")


def final_state(vanto, data):
    tape = os.path.join(data, "endf/endfb81_n-023_V_051_mf10.endf")
    label = "V-51 MF 10 MT 5"
    rd = Reader(endf_numbers(tape, 2328, 10, 5))
    rd.cont()
    want = rd.tab1()
    t, out = session(vanto, tape, "2328 5 10", label)
    if t is None:
        return
    check(t.curve[1][0] == "MAT=2328 MT=  5 MF10", f"{label}: curve text {t.curve[1][0]!r}")
    check(t.curve[1][1] == " 23-V - 51 LFS=    0", f"{label}: comment {t.curve[1][1]!r}")
    table.same(t.column(1, 1), [f32_text(decimal(v)) for v in want["x"]], label + " x")
    table.same(t.column(1, 2), [f32_text(decimal(v)) for v in want["y"]], label + " y")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    a = ap.parse_args()
    vanto = os.path.abspath(os.path.join(a.bin, "vanto"))
    data = os.path.abspath(a.data)
    tabulated(vanto, data)
    analytic(vanto, data)
    final_state(vanto, data)
    for f in table.failures:
        print("FAIL:", f)
    print(f"{'ok' if not table.failures else str(len(table.failures)) + ' failures'}")
    return 1 if table.failures else 0


if __name__ == "__main__":
    sys.exit(main())
