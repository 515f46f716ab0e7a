#!/usr/bin/env python3
"""The libraries a piped session maps: with no display, VANTO draws a plot,
writes the screen PNG and waits at the prompt below the plot; its memory
map, read while it waits, holds libc and zlib but none of the window's
libraries (SDL, X11, xcb, Wayland, sound, D-Bus) nor cairo. GLYFO alike at
its first prompt after the font is drawn."""
import os
import re
import shutil
import subprocess

import clients

PLOT = b"xysig.dat\n0 3\n0 1.0\n2\n1 0\n"
REST = b"OK\nn\n"
NOT_MAPPED = re.compile(r"sdl|x11|xcb|wayland|pulse|asound|dbus|cairo", re.IGNORECASE)
MAPPED = ["libc.so", "libz.so"]


def mapped_files(pid):
    """The file names of the memory map of process pid."""
    names = set()
    with open(f"/proc/{pid}/maps") as f:
        for line in f:
            parts = line.split(None, 5)
            if len(parts) == 6 and parts[5].startswith("/"):
                names.add(os.path.basename(parts[5].strip()))
    return names


def session_maps(program, first, rest, data, files):
    """Starts program on a pipe, sends first, waits for the screen PNG of its
    wait, reads its map and sends rest; (map, exit status, standard error)."""
    d = clients.scratch_with(data, *files)
    try:
        p = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, cwd=d, env=clients.environment())
        try:
            p.stdin.write(first)
            p.stdin.flush()
            png = os.path.join(d, "vanto-screen.png")
            seen = clients.wait_for(lambda: os.path.exists(png) or p.poll() is not None, 30)
            names = mapped_files(p.pid) if seen and p.poll() is None else set()
            try:
                p.stdin.write(rest)
                p.stdin.close()
            except BrokenPipeError:
                pass  # it ended before: its status tells
            err = p.stderr.read()
            status = p.wait(timeout=60)
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
        return names, status, err
    finally:
        shutil.rmtree(d, ignore_errors=True)


def main():
    a = clients.args()
    faults = []
    runs = [("vanto", PLOT, REST, ["columns/xysig.dat"]), ("glyfo", b"\n", b"\n" * 5, [])]
    for name, first, rest, files in runs:
        names, status, err = session_maps(os.path.abspath(os.path.join(a.bin, name)), first, rest, a.data, files)
        if status != 0:
            faults.append(f"{name}: exit status {status}, standard error {err!r}")
        if not names:
            faults.append(f"{name}: no memory map read at the wait (no screen PNG written)")
            continue
        for lib in MAPPED:
            if not any(n.startswith(lib) for n in names):
                faults.append(f"{name}: {lib} is not in the map {sorted(names)}")
        heavy = sorted(n for n in names if NOT_MAPPED.search(n))
        if heavy:
            faults.append(f"{name}: a piped session maps {heavy}")
        print(f"{name}: {len(names)} files mapped: {' '.join(sorted(names))}")
    return clients.report(faults)


if __name__ == "__main__":
    raise SystemExit(main())
