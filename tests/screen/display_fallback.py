#!/usr/bin/env python3
"""A display that cannot be reached: a display number no server answers, a
Wayland display without its socket, or SDL's offscreen or dummy driver
chosen on a display that does answer (under Xvfb), or a window process
that cannot run because its SDL2 library cannot be loaded (a damaged file
found first on LD_LIBRARY_PATH; the loader's words are named). Each gives one clear
line on standard error and the PNG of the screen in the current directory,
as when no display is set, and the transcript of VANTO_SCREEN=none. Built
without the window, a display set is never tried, and the line says so."""
import os
import re
import shutil
import tempfile

import clients

PLOT = b"xysig.dat\n0 3\n0 1.0\n2\n1 0\n"
ANSWERS = PLOT + b"CH\n17\nOK\nn\n"
CHOICES = re.escape("(VANTO_SCREEN=window, png:PATH, sixel or none chooses)")
TO_PNG = re.escape("the graphics screen is written to vanto-screen.png at every prompt ") + CHOICES


def free_display():
    """A display number that no X server holds."""
    n = 77
    while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
        n += 1
    return f":{n}"


def cases(free, live, window, broken_sdl):
    """(what, program, environment, standard error as a pattern); broken_sdl
    is a directory whose libSDL2-2.0.so.0 is no library."""
    if not window:
        # Built without the window: a display set is never tried.
        return [(f"{what}, built without the window", name, env,
                 rf"{name}: built without the screen window: {TO_PNG}\n") for what, name, env in [
            ("a display set", "vanto", {"DISPLAY": live or free}),
            ("GLYFO, a display set", "glyfo", {"DISPLAY": live or free}),
        ]] + [("VANTO_SCREEN=window", "vanto", {"VANTO_SCREEN": "window"},
               r"vanto: screen window: built without the screen window; the screen goes to vanto-screen.png "
               r"instead\n")]
    rows = [
        ("a display no server answers", "vanto", {"DISPLAY": free},
         rf"vanto: the display cannot be reached \(DISPLAY={free}: [^)]+\): {TO_PNG}\n"),
        ("GLYFO on a display no server answers", "glyfo", {"DISPLAY": free},
         rf"glyfo: the display cannot be reached \(DISPLAY={free}: [^)]+\): {TO_PNG}\n"),
        ("a Wayland display without its socket", "vanto", {"WAYLAND_DISPLAY": "wayland-77"},
         rf"vanto: the display cannot be reached \(WAYLAND_DISPLAY=wayland-77: [^)]+\): {TO_PNG}\n"),
        ("no display", "vanto", {},
         rf"vanto: no display: {TO_PNG}\n"),
        ("VANTO_SCREEN=window on a display no server answers", "vanto",
         {"DISPLAY": free, "VANTO_SCREEN": "window"},
         rf"vanto: screen window: DISPLAY={free}: [^;]+; the screen goes to vanto-screen.png instead\n"),
        ("SDL2 that cannot be loaded", "vanto", {"DISPLAY": live or free, "LD_LIBRARY_PATH": broken_sdl},
         r"vanto: the screen window cannot be started \([^\n]*vanto-screen: error while loading shared "
         rf"libraries: [^\n]*libSDL2-2\.0\.so\.0[^\n]*\): {TO_PNG}\n"),
        ("VANTO_SCREEN=window with SDL2 that cannot be loaded", "vanto",
         {"DISPLAY": live or free, "VANTO_SCREEN": "window", "LD_LIBRARY_PATH": broken_sdl},
         r"vanto: screen window: [^\n]*vanto-screen: error while loading shared libraries: "
         r"[^\n]*libSDL2-2\.0\.so\.0[^\n]*; the screen goes to vanto-screen.png instead\n"),
    ]
    if live:
        for driver in ("offscreen", "dummy"):
            rows.append((f"SDL's {driver} driver on a display that answers", "vanto",
                         {"DISPLAY": live, "SDL_VIDEODRIVER": driver},
                         rf"vanto: the display cannot be reached \(DISPLAY={live}: SDL's video driver "
                         rf"\"{driver}\" shows no window\): {TO_PNG}\n"))
    return rows


def check(a, rows):
    faults = []
    for what, name, env, pattern in rows:
        program = os.path.join(a.bin, name)
        answers = ANSWERS if name == "vanto" else b"\n" * 5
        files = ["columns/xysig.dat"] if name == "vanto" else []
        plain = clients.run(program, answers, a.data, files, VANTO_SCREEN="none").out
        ref = clients.reference_screen(program, answers, a.data, files)
        r = clients.run(program, answers, a.data, files, keep=["vanto-screen.png"], **env)
        err = r.err.decode("latin-1")
        if r.status != 0:
            faults.append(f"{what}: exit status {r.status}")
        if not re.fullmatch(pattern, err):
            faults.append(f"{what}: standard error {err!r}")
        if r.out != plain:
            faults.append(f"{what}: the transcript is not that of VANTO_SCREEN=none")
        png = r.files["vanto-screen.png"]
        if png is None:
            faults.append(f"{what}: no vanto-screen.png")
        elif not clients.region_matches(clients.read_png(png), ref, 0, 0):
            faults.append(f"{what}: vanto-screen.png is not the screen")
    return faults


def main():
    a = clients.args()
    clients.need("pngtopnm")
    with tempfile.TemporaryDirectory(prefix="vanto-nosdl-") as broken:
        with open(os.path.join(broken, "libSDL2-2.0.so.0"), "wb") as f:
            f.write(b"not a shared library\n")
        if shutil.which("Xvfb") is None:
            print("(no Xvfb: the offscreen and dummy drivers are not tried)")
            return clients.report(check(a, cases(free_display(), None, not a.no_window, broken)))
        with clients.Xvfb() as x:
            return clients.report(check(a, cases(free_display(), x.display, not a.no_window, broken)))


if __name__ == "__main__":
    raise SystemExit(main())
