#!/usr/bin/env python3
"""Writes the small fixture files of the fuzz targets into fuzz/fixtures/.

The fixtures are the input files of the whole-session target (the answers
come from the fuzzer) and seeds of the reader targets. They are committed;
run this again only to change them.
  g1.txt    group table, format 1 (kind 1, MeV, 4 groups)
  g4.txt    group table, format 4 (middles, variances)
  lib.txt   DOSCROSS library, formatted (NE 6, keys AL FE, reactions NI58P U238F)
  lib.bin   the same library, unformatted
  t.endf    ENDF slice: tape header, the first four records of MAT 4837
            (Cd-110) and its MF3 sections MT1 to MT51, SEND, FEND, MEND, TEND
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
OUT = os.path.join(HERE, "fixtures")


def e10(v):
    # E10.3 as the library writes it: 0.ddd E+xx
    if v == 0:
        return "  0.000E+00"[-10:]
    s = "%.3E" % v  # d.dddE+xx
    mant, exp = s.split("E")
    sign = "-" if mant.startswith("-") else ""
    digits = mant.lstrip("-").replace(".", "")
    e = int(exp) + 1
    return ("%s0.%sE%+03d" % (sign, digits[:3], e)).rjust(10)


def lines8(vals):
    out = ""
    for i in range(0, len(vals), 8):
        out += "".join(e10(v) for v in vals[i:i + 8]) + "\n"
    return out


energies = [1.0e-3, 0.1, 1.0, 2.0, 5.0, 14.0]
keyed = [("AL", [0.5, 0.7, 0.9, 1.1, 0.3]), ("FE", [2.0, 1.5, 1.0, 0.8, 0.6])]
reactions = [("NI58P   ", "NI-58 (N,P)     ", [0.0, 0.01, 0.2, 0.5, 0.3]),
             ("U238F   ", "U-238 FISSION   ", [0.0, 0.02, 0.5, 0.6, 1.1])]


def formatted():
    s = "%10d\n" % len(energies) + lines8(energies) + "%10d\n" % len(keyed)
    for k, v in keyed:
        s += k + "  first section\n" + lines8(v)
    s += "%10d\n" % len(reactions)
    for name, text, v in reactions:
        s += name + "  " + text + "\n"
        s += e10(1.0) + "ENDF/B-5" + "  " + "%10d%10d\n" % (17, 2)
        s += lines8(v)
    return s.encode()


def record(data):
    out = b""
    while len(data) > 128:
        out += b"\x81" + data[:128] + b"\x81"
        data = data[128:]
    return out + bytes([len(data)]) + data + bytes([len(data)])


def unformatted():
    f = lambda v: struct.pack("<%df" % len(v), *v)
    i = lambda n: struct.pack("<i", n)
    s = b"\x4b" + record(i(len(energies))) + record(f(energies)) + record(i(len(keyed)))
    for k, v in keyed:
        s += record(k.encode()) + record(f(v))
    s += record(i(len(reactions)))
    for name, text, v in reactions:
        s += record((name + text).encode())
        s += record(f([1.0]) + b"ENDF/B-5" + i(17) + i(2))
        s += record(f(v))
    return s + b"\x82"


def endf():
    path = os.path.join(TOP, "tests", "data", "endf", "endfb81_n-048_Cd_110.endf")
    lines = open(path, "rb").read().split(b"\n")
    fend = b" 0.000000+0 0.000000+0          0          0          0          04837 0  0    0"
    keep = lines[0:5] + lines[411:537] + [fend] + [l for l in lines[-4:] if l.strip()][-2:]
    return b"\n".join(keep) + b"\n"


files = {
    "g1.txt": b"KELDA spectrum\n1 1\n0 0 4 14.0\n1.0 5.0\n2.0 7.0\n5.0 3.0\n10.0 1.0\n",
    "g4.txt": b"special format\nsecond line\n0 1000.0 1 1\n0 0 3\n1 5 4\n2 7 9\n4 2 1\n",
    "lib.txt": formatted(),
    "lib.bin": unformatted(),
    "t.endf": endf(),
}
os.makedirs(OUT, exist_ok=True)
for name, data in files.items():
    with open(os.path.join(OUT, name), "wb") as fh:
        fh.write(data)
