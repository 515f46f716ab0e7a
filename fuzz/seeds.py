#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target from the test data.

usage: seeds.py OUT_DIR [FONT_FILE]

OUT_DIR/<target>/ gets one file a seed, in the input layout of the target
(see README.md): the option byte, the console answers, the file mark
"\\n@@FILE@@\\n" and the file bytes. Sources: tests/data (column files,
spectra, slices of the ENDF tapes), fuzz/fixtures, the answers of the golden
sessions in tests/sessions/cases, the saved regression inputs in
tests/robustness/regressions, and the font file made by the build.
"""
import glob
import hashlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
DATA = os.path.join(TOP, "tests", "data")
FIX = os.path.join(HERE, "fixtures")
MARK = b"\n@@FILE@@\n"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def head(data, lines):
    return b"\n".join(data.split(b"\n")[:lines]) + b"\n"


def put(out, target, data):
    d = os.path.join(out, target)
    os.makedirs(d, exist_ok=True)
    name = hashlib.sha1(data).hexdigest()
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def main():
    out = sys.argv[1]
    font = sys.argv[2] if len(sys.argv) > 2 else None
    columns = sorted(glob.glob(os.path.join(DATA, "columns", "*")) +
                     glob.glob(os.path.join(DATA, "spectra", "*")))
    tapes = sorted(glob.glob(os.path.join(DATA, "endf", "*")))
    sessions = sorted(glob.glob(os.path.join(TOP, "tests", "sessions", "cases", "*", "answers.txt")))
    libraries = sorted(glob.glob(os.path.join(DATA, "library", "*")))
    fix = {os.path.basename(p): read(p) for p in glob.glob(os.path.join(FIX, "*"))}

    # Free-format reading: lines of the column files and session answers.
    for p in columns + sessions:
        data = head(read(p), 60)
        for opt in (0x00, 0x09, 0xFA, 0x3B):
            put(out, "read_list", bytes([opt]) + data)

    # Numeric fields: records of the tapes and the library.
    for p in tapes:
        put(out, "numeric_field", head(read(p), 40))
    put(out, "numeric_field", fix["lib.txt"])
    for p in libraries:
        put(out, "numeric_field", head(read(p), 40))
    put(out, "numeric_field", b" 9.22340+ 4-1.234567-3  -0  1.0D+02 12 345")

    # Column reader: x y (sig) and y-only, iun -1, 0, 1.
    for p in columns:
        data = head(read(p), 200)
        put(out, "columns", bytes([0x00]) + b"0,0" + MARK + data)
        put(out, "columns", bytes([0x04]) + b"1 1" + MARK + data)
        put(out, "columns", bytes([0x01]) + b"0" + MARK + data)
        put(out, "columns", bytes([0x02]) + b"3,2" + MARK + data)

    # ENDF: the fixture slice and the head of every tape.
    put(out, "endf", bytes([0x00]) + b"4837,1\n4837,28\n4837 51\n9999,99" + MARK + fix["t.endf"])
    put(out, "endf", bytes([0x07]) + b"4837,2\n1,1\n4837,999\n9999 0" + MARK + fix["t.endf"])
    for p in tapes:
        data = read(p)
        put(out, "endf", bytes([0x01]) + b"125,1\n2328,2\n1.0E5\n9999,99" + MARK + head(data, 300))
        # The listing of the tape (0,0), on both forms, then a section.
        put(out, "endf", bytes([0x00]) + b"0,0\n125 2\n0 0\n9999 0" + MARK + head(data, 300))
        put(out, "endf", bytes([0x01]) + b"0 0\n2328 1\n0.0" + MARK + head(data, 300))

    # MF 5 and MF 10: the material's first records and the sections of
    # those files, asked for with a pick and a temperature, and listed.
    for name, answers in (("endfb81_n-048_Cd_110.endf", b"0,0,5\n4837 16 5 1.4e7\n4837,91,5,,300\n9999 0"),
                          ("endfb81_n-023_V_051_mf10.endf", b"0 0 0\n2328 5 10 0\n2328 5 10 1\n9999 0"),
                          ("njoy_t404_endfb4_14mat.endf", b"1043 18 5 2e6\n1043 16 5\n9999 0")):
        lines = read(os.path.join(DATA, "endf", name)).split(b"\n")
        keep = lines[:6] + [l for l in lines if l[70:72] in (b" 5", b"10")][:400]
        put(out, "endf", bytes([0x01]) + answers + MARK + b"\n".join(keep) + b"\n")

    # Group tables, formats 4 and 1 (and 0, 7 read as 1).
    put(out, "groups", bytes([0x00]) + b"\n" + MARK + fix["g4.txt"])
    put(out, "groups", bytes([0x08]) + b"\n" + MARK + fix["g4.txt"])
    put(out, "groups", bytes([0x01]) + MARK + fix["g1.txt"])
    put(out, "groups", bytes([0x06]) + MARK + b"t\n2 0\n0 0 3\n0 4\n2 4\n3 4\n")
    put(out, "groups", bytes([0x13]) + MARK + b"t\n3 2\n0 0 2\n1 2 1\n2 6 2\n")
    put(out, "groups", bytes([0x00]) + b"\n" + MARK + b"title\nsecond\n0 1.0 0 -1\n0 0 2 3.0\n1 5\n2 7\n")

    # Library, both forms.
    answers = b"ni58p\nAL\nFE123\nU238F\nXX\n#"
    put(out, "library", answers + MARK + fix["lib.txt"])
    put(out, "library", answers + MARK + fix["lib.bin"])
    for p in libraries:
        put(out, "library", answers + MARK + read(p)[:8192])

    # Framing and font file.
    put(out, "framing", fix["lib.bin"])
    put(out, "framing", b"\x4b\x00\x00\x81" + b"a" * 128 + b"\x81\x03abc\x03\x82")
    if font and os.path.exists(font):
        put(out, "framing", read(font))
        put(out, "fontfile", read(font))
    put(out, "fontfile", b"\x4b\x82")

    # Whole sessions: the golden answers on the fixture names, and one
    # session per input format.
    rename = {b"xysig.dat": b"a.dat", b"second.dat": b"y.dat", b"yonly.dat": b"y.dat",
              b"skip3.dat": b"a.dat", b"oktavian_Al_neutron_flux.csv": b"a.dat",
              b"sandy_JAEA_FNS_175.csv": b"y.dat", b"empty.dat": b"y.dat",
              b"doscross-small.txt": b"lib.txt"}
    for p in tapes:
        rename[os.path.basename(p).encode()] = b"t.endf"
    for p in sessions:
        data = read(p)
        for k, v in rename.items():
            data = data.replace(k, v)
        put(out, "session", data.replace(b"/", b","))
    per_format = [
        b"t.endf\n0 2\n0 1.0\n3\n4837,1\nOK\n4837,28\nHP\nOK\n9999,99\nn\n",
        b"g1.txt\n0 4\n0 1.0\n1\nOK\nn\n",
        b"g4.txt\n1 2\n1 1.0\n4\n\nCH\n13\n1 1 3\n\nOK\n\n\nlib.txt\n0 1.0\n5\nni58p\nOK\n\nU238F\nHP\nOK\n#\nn\n",
        b"lib.bin\n0 2\n0 0.0\n5\nAL\nEPS\n\nOK\nn\nFE\nOK\n#\nn\n",
        b"y.dat\n0 1\n-1 1.0\n22\n0\nCH\n14\nplot.hpg\n17\nHP\nOK\nn\n",
    ]
    for s in per_format:
        put(out, "session", s)

    # The saved regression inputs of every target seed it too.
    for p in sorted(glob.glob(os.path.join(TOP, "tests", "robustness", "regressions", "*", "*"))):
        put(out, os.path.basename(os.path.dirname(p)), read(p))


if __name__ == "__main__":
    main()
