#!/usr/bin/env python3
"""FO in a whole session: the OKTAVIAN spectrum (a column file, MeV) with
an ENDF section of V-51 (eV: the plot's x axis titled ENERGY/MeV with
switch 11, so that the section is taken into MeV) and two reactions of the
dosimetry library, folded over the common ranges and over 1 to 10 MeV
(switch 13). The fold table VANTO writes beside the .csv plot file, read
with Python's csv, holds what the sum of tests/vanto/analysis/fold_files.py
gives from the two files alone, within 0.1 %; the console table shows the
same R and <sigma> to its 5 digits."""

import argparse
import csv
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "vanto", "analysis"))
import fold_files  # noqa: E402

SPECTRUM = "oktavian_Al_neutron_flux.csv"
TAPE = "endfb81_n-023_V_051_mf3.endf"
LIBRARY = "doscross-small.txt"


def answers(limits):
    """The session: the spectrum, MT 103 of the tape added, the axis titled
    in MeV, both library reactions added; FO with the plot file fold.csv."""
    a = [SPECTRUM, "0 4", "1 1.0", "2", "1 0", "OK", "", "",
         TAPE, "0 1.0", "3", "2328 103", "CH", "11", "ENERGY/MeV", "17", "OK", "9999 0", "", "",
         LIBRARY, "0 1.0", "5", "NI58P", "", "OK", "AL27A", "", "CH", "14", "fold.csv", "17"]
    if limits:
        a += ["CH", "13", f"2 {limits[0]} {limits[1]}", ""]
    a += ["FO", "OK", "#", "n"]
    return "\n".join(a) + "\n"


def run_session(program, data, limits):
    work = tempfile.mkdtemp(prefix="vanto-fold-table-")
    try:
        for sub, name in (("spectra", SPECTRUM), ("endf", TAPE), ("library", LIBRARY)):
            shutil.copy(os.path.join(data, sub, name), work)
        env = dict(os.environ, VANTO_SCREEN="none", SOURCE_DATE_EPOCH="1700000000")
        env.pop("VANTO_INTERP", None)
        p = subprocess.run([program], input=answers(limits).encode(), cwd=work, env=env,
                           capture_output=True, timeout=120)
        table = os.path.join(work, "fold-fold.csv")
        rows = list(csv.reader(open(table, newline=""))) if os.path.exists(table) else None
        return p, rows
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    args = ap.parse_args()
    program = os.path.join(args.bin, "vanto")
    spectrum = fold_files.read_spectrum(os.path.join(args.data, "spectra", SPECTRUM))
    sections = {
        "2": fold_files.read_endf(os.path.join(args.data, "endf", TAPE), 2328, 103),
        "3": fold_files.read_library(os.path.join(args.data, "library", LIBRARY), "NI58P"),
        "4": fold_files.read_library(os.path.join(args.data, "library", LIBRARY), "AL27A"),
    }
    integrals = {"2": fold_files.linlin_integral(*sections["2"]),
                 "3": fold_files.histogram_integral(*sections["3"]),
                 "4": fold_files.histogram_integral(*sections["4"])}
    failures = 0
    for limits in (None, (1.0, 10.0)):
        p, rows = run_session(program, args.data, limits)
        if p.returncode != 0 or rows is None:
            print(f"limits {limits}: status {p.returncode}, table {'missing' if rows is None else 'read'}: "
                  f"{p.stderr.decode(errors='replace')}")
            failures += 1
            continue
        out = p.stdout.decode(errors="replace")
        if " curve  2: x taken from eV into MeV, the unit of the spectrum" not in out:
            print(f"limits {limits}: the conversion of curve 2 is not said")
            failures += 1
        head = {r[0]: r[1:] for r in rows if r and r[0].startswith("#")}
        if head.get("# x unit") != ["MeV"]:
            print(f"limits {limits}: x unit {head.get('# x unit')}")
            failures += 1
        at = next(i for i, r in enumerate(rows) if r and r[0] == "curve")
        names = rows[at]
        data = {r[0]: dict(zip(names, r)) for r in rows[at + 1:] if r}
        if sorted(data) != ["2", "3", "4"]:
            print(f"limits {limits}: rows of curves {sorted(data)}")
            failures += 1
            continue
        for k, (x, _) in sections.items():
            lo, hi = max(spectrum[0][0], x[0]), min(spectrum[0][-1], x[-1])
            if limits:
                lo, hi = max(lo, limits[0]), min(hi, limits[1])
            want = dict(zip(["R", "Phi", "sigma", "R_sd", "sigma_sd", "x_from", "x_to"],
                            fold_files.fold(spectrum, integrals[k], lo, hi)))
            for name, w in want.items():
                g = float(data[k][name])
                ok = abs(g - w) <= 1.0e-3 * abs(w)
                print(f"limits {limits} curve {k} {name:9} {g:.6e} {w:.6e} {'ok' if ok else 'DIFFERS'}")
                failures += not ok
            # The console's line of the curve: R and <sigma> as 1P E12.4.
            line = next((l for l in out.splitlines() if l.startswith(f"   {k} ")), "")
            fields = line[25:].split()
            r, sigma = float(data[k]["R"]), float(data[k]["sigma"])
            if len(fields) < 4 or abs(float(fields[0]) - r) > 5e-5 * abs(r) \
                    or abs(float(fields[2]) - sigma) > 5e-5 * abs(sigma):
                print(f"limits {limits} curve {k}: console line {line!r}")
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
