#!/usr/bin/env python3
"""The libraries a piped session maps: with no display, VANTO draws a plot,
writes the screen PNG and waits at the prompt below the plot; its memory
map, read while it waits, holds libc and zlib but none of the window's
libraries (SDL, X11, xcb, Wayland, sound, D-Bus) nor cairo. GLYFO alike at
its first prompt after the font is drawn.

With the window shown (under Xvfb), VANTO's own map is the same: SDL and
its libraries are mapped by the window process (vanto-screen) alone."""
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


def session_maps(program, first, rest, data, files, display=None):
    """Starts program on a pipe, sends first, waits for the screen PNG of its
    wait (or its window on display), reads its map and sends rest; (map,
    the window process's map, exit status, standard error)."""
    d = clients.scratch_with(data, *files)
    try:
        env = clients.environment(DISPLAY=display, VANTO_SCREEN="window") if display else clients.environment()
        p = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, cwd=d, env=env)
        try:
            p.stdin.write(first)
            p.stdin.flush()
            png = os.path.join(d, "vanto-screen.png")
            name = os.path.basename(program)
            seen = clients.wait_for(lambda: (clients.window_of(display, name) if display else os.path.exists(png))
                                    or p.poll() is not None, 30)
            names = mapped_files(p.pid) if seen and p.poll() is None else set()
            window = [c for c in clients.children(p.pid) if clients.process_name(c) == "vanto-screen"]
            window_names = mapped_files(window[0]) if window else set()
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
        return names, window_names, status, err
    finally:
        shutil.rmtree(d, ignore_errors=True)


def check(a, display):
    faults = []
    runs = [("vanto", PLOT, REST, ["columns/xysig.dat"]), ("glyfo", b"\n", b"\n" * 5, [])]
    for name, first, rest, files in runs:
        names, window_names, status, err = session_maps(os.path.abspath(os.path.join(a.bin, name)), first, rest,
                                                        a.data, files, display)
        if display:
            name += " with its window"
            if not any(n.startswith("libSDL2") for n in window_names):
                faults.append(f"{name}: the window process maps no SDL: {sorted(window_names)}")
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
    return faults


def main():
    a = clients.args()
    faults = check(a, None)
    if a.no_window or shutil.which("Xvfb") is None:
        print("(no window: built without it, or no Xvfb)")
    else:
        with clients.Xvfb() as x:
            faults += check(a, x.display)
    return clients.report(faults)


if __name__ == "__main__":
    raise SystemExit(main())
