#!/usr/bin/env python3
"""The gallery: every example session runs to status 0 and writes its
screen, PDF and PNG pictures, and the README's images in docs/gallery are
the ones the examples draw now, pixel for pixel. Also that the gallery script
finds a stale, a missing and an extra image, and a session that fails.
Every plot page has its page as drawn before beside it (docs/gallery/before),
which --update leaves as it is."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

UPDATE_HINT = "sh scripts/gallery.sh --update"


def pixels(png):
    """The picture of a PNG file as pngtopnm reads it."""
    return subprocess.run(["pngtopnm", png], capture_output=True, check=True).stdout


def gallery(args, out, *extra, vanto=None):
    cmd = ["sh", os.path.join(args.source, "scripts", "gallery.sh"), "--vanto", vanto or args.vanto,
           *extra, out]
    return subprocess.run(cmd, capture_output=True, timeout=300, text=True, errors="replace")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--vanto", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    faults = []
    docs = os.path.join(args.source, "docs", "gallery")

    # The README's images against what the examples draw now. Its outputs
    # stay in OUT for a look when it fails.
    p = gallery(args, args.out, "--check")
    if p.returncode != 0:
        print(p.stderr, file=sys.stderr)
        print(f"gallery_check: the gallery or its images are stale; update with: {UPDATE_HINT}",
              file=sys.stderr)
        return 1
    images = sorted(f for f in os.listdir(docs) if f.endswith(".png"))
    if not images or any(not (f.endswith("-screen.png") or f.endswith("-page.png")) for f in images):
        faults.append(f"docs/gallery holds {images}, not screen and page images")
    before_dir = os.path.join(docs, "before")
    before = sorted(os.listdir(before_dir)) if os.path.isdir(before_dir) else []
    pages = [f for f in images if f.endswith("-page.png")]
    if before != pages:
        faults.append(f"docs/gallery/before holds {before}, not the pages before of {pages}")
    for name in sorted(os.listdir(args.out)):
        d = os.path.join(args.out, name)
        if name == "docs" or not os.path.isdir(d):
            continue
        for f in (f"{name}-screen.png", f"{name}.pdf", f"{name}.png"):
            if not os.path.getsize(os.path.join(d, f)):
                faults.append(f"{name}: {f} is empty")

    with tempfile.TemporaryDirectory(prefix="vanto-gallery-") as tmp:
        # A copy of docs/gallery changed in four ways: one image with a
        # byte changed, one whole but for a pixel (written again by
        # pnmtopng: other bytes, one pixel other), one missing, one that no
        # example draws.
        copy = os.path.join(tmp, "docs")
        shutil.copytree(docs, copy)
        changed, repainted, missing = images[0], images[2], images[-1]
        picture = bytearray(pixels(os.path.join(copy, repainted)))
        picture[len(picture) // 2] ^= 0x80
        with open(os.path.join(copy, repainted), "wb") as f:
            subprocess.run(["pnmtopng"], input=bytes(picture), stdout=f, check=True)
        with open(os.path.join(copy, changed), "r+b") as f:
            f.seek(os.path.getsize(f.name) // 2)
            b = f.read(1)
            f.seek(-1, os.SEEK_CUR)
            f.write(bytes([b[0] ^ 0x01]))
        os.remove(os.path.join(copy, missing))
        shutil.copy(os.path.join(docs, images[0]), os.path.join(copy, "gone-screen.png"))
        p = gallery(args, os.path.join(tmp, "out"), "--check", "--docs", copy)
        if p.returncode == 0 or UPDATE_HINT not in p.stderr \
                or any(n not in p.stderr for n in (changed, repainted, missing, "gone-screen.png")) \
                or images[1] in p.stderr.split("now:")[-1].split("\n")[0]:
            faults.append(f"a changed copy of docs/gallery: status {p.returncode}, {p.stderr!r}")

        # --update puts the images drawn now back in place.
        p = gallery(args, os.path.join(tmp, "out"), "--update", "--docs", copy)
        now = sorted(f for f in os.listdir(copy) if f.endswith(".png"))
        if p.returncode != 0 or now != images \
                or any(pixels(os.path.join(copy, f)) != pixels(os.path.join(docs, f)) for f in images):
            faults.append(f"--update: status {p.returncode}, images {now}; {p.stderr!r}")
        kept = os.path.join(copy, "before")
        if (sorted(os.listdir(kept)) if os.path.isdir(kept) else []) != before \
                or any(open(os.path.join(kept, f), "rb").read() != open(os.path.join(before_dir, f), "rb").read()
                       for f in before):
            faults.append("--update changed docs/gallery/before")

        # A session that does not end with status 0 fails the gallery.
        wrapper = os.path.join(tmp, "vanto-status-3")
        with open(wrapper, "w") as f:
            f.write(f'#!/bin/sh\n"{args.vanto}" "$@"\nexit 3\n')
        os.chmod(wrapper, 0o755)
        p = gallery(args, os.path.join(tmp, "out3"), vanto=wrapper)
        if p.returncode == 0 or "status 3" not in p.stderr:
            faults.append(f"a session ending with status 3: gallery status {p.returncode}, {p.stderr!r}")

    for f in faults:
        print("gallery_check:", f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
