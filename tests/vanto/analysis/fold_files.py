"""The fold of the bundled OKTAVIAN spectrum with library and ENDF
reactions, by the program's readers and folds (fold_files), against a sum
computed here from the two files alone.

The spectrum is a column file of energy (MeV), value and its uncertainty;
read with ichenn 0 its energies are the middles of bins whose edges lie
half-way between them (the first and last half a spacing beyond). A
library reaction is a histogram on the library's group energies; an ENDF
section is lin-lin (INT 2) between its points, its energies in eV. Here,
each bin of the spectrum adds its value times the integral of the cross
section over the part of the bin in the range: a sum of group values
times overlaps, or a trapezoid sum between the section's points (exact
for a lin-lin law). The uncertainties follow the rule of uncorrelated bins:
var R = sum (S_i dy_i)^2, var <sigma> = sum ((S_i - <sigma> w_i) dy_i)^2 / Phi^2.
"""

import argparse
import csv
import math
import subprocess
import sys


def read_spectrum(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))[1:]
    e = [float(r[0]) for r in rows]
    v = [float(r[1]) for r in rows]
    dv = [float(r[2]) for r in rows]
    edges = [e[0] - 0.5 * (e[1] - e[0])]
    edges += [0.5 * (e[i] + e[i + 1]) for i in range(len(e) - 1)]
    edges.append(e[-1] + 0.5 * (e[-1] - e[-2]))
    return edges, v, dv


def fields(line, n, width=10):
    return [line[width * k:width * (k + 1)] for k in range(n)]


def read_library(path, reaction):
    """A formatted DOSCROSS library: NE, NE energies (MeV), N1 first-section
    entries (key, NE - 1 values), N2 reactions (name line, second line,
    NE - 1 values); numbers 10 columns wide, eight a line."""
    lines = open(path).read().splitlines()
    pos = 0

    def numbers(count):
        nonlocal pos
        out = []
        while len(out) < count:
            line = lines[pos].ljust(80)
            pos += 1
            out += [float(x) for x in fields(line, min(8, count - len(out)))]
        return out

    ne = int(lines[pos][:10])
    pos += 1
    energies = numbers(ne)
    n1 = int(lines[pos][:10])
    pos += 1
    for _ in range(n1):
        pos += 1
        numbers(ne - 1)
    n2 = int(lines[pos][:10])
    pos += 1
    for _ in range(n2):
        name = lines[pos][:8].strip()
        pos += 2
        values = numbers(ne - 1)
        if name.upper() == reaction.upper():
            return energies, values
    raise SystemExit(f"no reaction {reaction} in {path}")


def endf_real(field):
    s = field.strip()
    for k in range(len(s) - 1, 0, -1):
        if s[k] in "+-" and s[k - 1] not in "eE":
            return float(s[:k] + "e" + s[k:])
    return float(s)


def read_endf(path, mat, mt):
    """MF 3 section mt of material mat: its TAB1 record's pairs, energies in
    MeV. Only lin-lin sections are taken, the law this sum integrates."""
    recs = [l for l in open(path).read().splitlines()
            if len(l) >= 75 and l[66:70].strip() == str(mat) and l[70:72].strip() == "3"
            and l[72:75].strip() == str(mt)]
    tab1 = recs[1]
    nr, np_ = int(tab1[44:55]), int(tab1[55:66])
    pos = 2
    laws = []
    for _ in range((nr + 2) // 3):
        f = fields(recs[pos], 6, 11)
        laws += [int(f[2 * j + 1]) for j in range(3) if f[2 * j + 1].strip()]
        pos += 1
    assert set(laws[:nr]) == {2}, f"MT {mt} is not lin-lin: {laws}"
    x, y = [], []
    while len(x) < np_:
        f = fields(recs[pos], 6, 11)
        for j in range(3):
            if len(x) < np_:
                x.append(endf_real(f[2 * j]) * 1.0e-6)
                y.append(endf_real(f[2 * j + 1]))
        pos += 1
    return x, y


def histogram_integral(edges, values):
    def integral(a, b):
        return sum(values[g] * max(0.0, min(b, edges[g + 1]) - max(a, edges[g]))
                   for g in range(len(values)))
    return integral


def linlin_integral(x, y):
    def at(e):
        for k in range(len(x) - 1):
            if x[k] <= e <= x[k + 1]:
                return y[k] + (y[k + 1] - y[k]) * (e - x[k]) / (x[k + 1] - x[k])
        raise ValueError(e)

    def integral(a, b):
        pts = [a] + [v for v in x if a < v < b] + [b]
        return sum(0.5 * (at(p) + at(q)) * (q - p) for p, q in zip(pts, pts[1:]))
    return integral


def fold(spectrum, integral, lo, hi):
    edges, v, dv = spectrum
    rate = flux = 0.0
    shares = []
    for i in range(len(v)):
        a, b = max(edges[i], lo), min(edges[i + 1], hi)
        if a >= b:
            continue
        s = integral(a, b)
        rate += v[i] * s
        flux += v[i] * (b - a)
        shares.append((s, b - a, dv[i]))
    average = rate / flux
    d_rate = math.sqrt(sum((s * d) ** 2 for s, w, d in shares))
    d_average = math.sqrt(sum(((s - average * w) * d) ** 2 for s, w, d in shares)) / flux
    return [rate, flux, average, d_rate, d_average, lo, hi]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--data", required=True)
    args = p.parse_args()
    spectrum_path = f"{args.data}/spectra/oktavian_Al_neutron_flux.csv"
    library_path = f"{args.data}/library/doscross-small.txt"
    endf_path = f"{args.data}/endf/endfb81_n-023_V_051_mf3.endf"
    spectrum = read_spectrum(spectrum_path)

    cases = []
    for reaction, limits in (("NI58P", None), ("AL27A", None), ("ni58p", (14.0, 1.0))):
        e, s = read_library(library_path, reaction)
        cases.append((f"library {reaction} {limits}", ["library", library_path, reaction],
                      e[0], e[-1], histogram_integral(e, s), limits))
    for mt, limits in ((103, None), (107, None), (103, (5.0, 15.0))):
        x, y = read_endf(endf_path, 2328, mt)
        cases.append((f"endf MT {mt} {limits}", ["endf", endf_path, "2328", str(mt)],
                      x[0], x[-1], linlin_integral(x, y), limits))

    names = ["R", "Phi", "<sigma>", "dR", "d<sigma>", "lo", "hi"]
    failures = 0
    for what, source, xlo, xhi, integral, limits in cases:
        lo, hi = max(spectrum[0][0], xlo), min(spectrum[0][-1], xhi)
        extra = []
        if limits:
            lo, hi = max(lo, min(limits)), min(hi, max(limits))
            extra = [str(limits[0]), str(limits[1])]
        want = fold(spectrum, integral, lo, hi)
        run = subprocess.run([args.program, spectrum_path, "1", "0"] + source + extra,
                             capture_output=True, text=True, check=False)
        if run.returncode != 0:
            print(f"{what}: fold_files ended with {run.returncode}: {run.stderr}")
            failures += 1
            continue
        last = run.stdout.strip().splitlines()[-1].split()
        assert last[0] == "fold", run.stdout
        got = [float(t) for t in last[1:]]
        for name, g, w in zip(names, got, want):
            ok = abs(g - w) <= 1.0e-3 * abs(w)
            print(f"{what:28} {name:9} {g:.6e} {w:.6e} {'ok' if ok else 'DIFFERS'}")
            failures += not ok
        if not got[0] > 0.0 or not got[3] > 0.0:
            print(f"{what}: an empty fold proves nothing")
            failures += 1
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
