#!/usr/bin/env python3
"""VANTO_SCREEN=sixel in piped sessions of VANTO and GLYFO: each sixel image
in the output, decoded by libsixel's sixel2png, is the screen at its wait
pixel for pixel (the PNG that VANTO_SCREEN=png:PATH writes at the same
prompt); an image comes only at a wait in a graphics mode whose picture
changed, and without the images the transcript is that of VANTO_SCREEN=none.
"""
import os
import shutil
import tempfile

import clients

PLOT = b"xysig.dat\n0 3\n0 1.0\n2\n1 0\n"

# program, adapter, files, answers cut at each wait that shows a changed
# picture (the last cut is the whole session)
CASES = [
    ("vanto", "vga", ["columns/xysig.dat"],
     [PLOT,                            # the plot with the question below it
      PLOT + b"HP\nn\n",               # the question again after the plot file, in the last pen
      PLOT + b"HP\nn\nCH\n17\n",       # a new plot after the menu (no image at the menu)
      PLOT + b"HP\nn\nCH\n17\nOK\nn\n"]),
    ("glyfo", "cga", [],
     [b"\n" * k for k in range(5)] + [b"\n" * 5]),  # both font sets, each shown, the end
]


def main():
    a = clients.args()
    clients.need("sixel2png", "pngtopnm")
    faults = []
    work = tempfile.mkdtemp(prefix="vanto-sixel-")
    for name, adapter, files, cuts in CASES:
        program = os.path.join(a.bin, name)
        r = clients.run(program, cuts[-1], a.data, files, VANTO_SCREEN="sixel", VANTO_ADAPTER=adapter)
        status, out, err = r.status, r.out, r.err
        plain = clients.run(program, cuts[-1], a.data, files, VANTO_SCREEN="none", VANTO_ADAPTER=adapter).out
        if status != 0 or err:
            faults.append(f"{name}: exit status {status}, standard error {err!r}")
        images = clients.sixel_images(out)
        if len(images) != len(cuts) - 1:
            faults.append(f"{name}: {len(images)} sixel images, expected {len(cuts) - 1}")
        for i, (image, cut) in enumerate(zip(images, cuts)):
            got = clients.decode_sixel(image, work, f"{name}-{i}")
            want = clients.reference_screen(program, cut, a.data, files, VANTO_ADAPTER=adapter)
            if (got.width, got.height) != (want.width, want.height):
                faults.append(f"{name}: image {i + 1} is {got.width} x {got.height}, "
                              f"the screen {want.width} x {want.height}")
            elif not clients.region_matches(got, want, 0, 0):
                faults.append(f"{name}: image {i + 1} differs from the screen at its wait")
        rest = out
        for image in images:
            rest = rest.replace(image + b"\n", b"", 1)
        if rest != plain:
            faults.append(f"{name}: without its images the transcript is not that of VANTO_SCREEN=none")
    shutil.rmtree(work, ignore_errors=True)
    return clients.report(faults)


if __name__ == "__main__":
    raise SystemExit(main())
