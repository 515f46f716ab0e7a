"""What the screen tests share: a virtual X display of their own (Xvfb),
screenshots of it (xwd, netpbm), pictures read through netpbm, and a search
for a picture inside a screenshot.

Pictures are compared by the colour levels of the 16-colour palette (0x00,
0x55, 0xAA, 0xFF in each channel, a few steps either way, since sixel
states colours in whole percent); a value near none of them counts as a
colour of its own.
"""
import argparse
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests


def args():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--no-window", action="store_true", help="the programs are built without the window")
    return ap.parse_args()


def need(*tools):
    """Ends the test as skipped when a client it needs is not installed."""
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        print("SKIPPED: not installed: " + " ".join(missing) + " (scripts/setup.sh installs them)")
        sys.exit(SKIP)


def report(faults):
    for f in faults:
        print("FAULT:", f)
    print(f"{len(faults)} faults")
    return 1 if faults else 0


def scratch_with(data, *names):
    d = tempfile.mkdtemp(prefix="vanto-screen-")
    for n in names:
        shutil.copy(os.path.join(data, n), d)
    return d


def environment(**extra):
    """The environment of a program under test: no display, no screen
    setting, a fixed date; then the extra settings (None removes one)."""
    env = dict(os.environ)
    for k in ("DISPLAY", "WAYLAND_DISPLAY", "VANTO_SCREEN", "SDL_VIDEODRIVER"):
        env.pop(k, None)
    env["SOURCE_DATE_EPOCH"] = "1700000000"
    for k, v in extra.items():
        if v is None:
            env.pop(k, None)
        else:
            env[k] = v
    return env


class Xvfb:
    """A virtual X display of the test's own, for the test's time.

    Display numbers are tried from one that depends on the process, and
    only where no server holds one or has just left it: a server that
    ends removes its socket, and one started on its number at that moment
    could not be reached."""

    def __init__(self, size="1280x1024x24"):
        n = 100 + os.getpid() % 400
        # (A machine whose tests were killed keeps the sockets of their
        # servers: numbers are tried far enough to pass them.)
        for _ in range(2000):
            n += 1
            if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
                continue
            r, w = os.pipe()
            self.proc = subprocess.Popen(
                ["Xvfb", f":{n}", "-displayfd", str(w), "-screen", "0", size, "-nolisten", "tcp"],
                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(w)
            with os.fdopen(r, "rb") as f:
                ready = f.readline().strip()  # written once it takes clients; empty when it ended
            if ready:
                self.display = f":{n}"
                return
            self.proc.wait()
        raise RuntimeError("no display number for Xvfb")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def xdotool(display, *words, timeout=20):
    p = subprocess.run(["xdotool", *words], capture_output=True, text=True, timeout=timeout,
                       env=dict(os.environ, DISPLAY=display))
    return p.stdout.strip()


class Output(threading.Thread):
    """All that a pipe of a running program gives, gathered as it comes."""

    def __init__(self, f):
        super().__init__(daemon=True)
        self.f, self.data = f, b""
        self.start()

    def run(self):
        for chunk in iter(lambda: os.read(self.f.fileno(), 4096), b""):
            self.data += chunk


def window_of(display, program):
    """The shown window of program, found by its class: this xdotool finds no
    window by a name in UTF-8, as SDL sets it when the console's line
    editor has set the locale."""
    found = xdotool(display, "search", "--onlyvisible", "--class", f"^{program}$")
    return found.split()[0] if found else ""


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def _xlib(display):
    """Xlib (through ctypes) and a connection to display."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError(f"cannot open the display {display}")
    return x11, dpy


def focus_away(display):
    """The keyboard's focus off every window (to the window under the
    pointer, PointerRoot): so that "xdotool --window" sends its keys with
    XSendEvent, as it does to a window that does not have the focus."""
    x11, dpy = _xlib(display)
    x11.XSetInputFocus(dpy, 1, 1, 0)  # PointerRoot, RevertToPointerRoot, CurrentTime
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


def close_window(display, wid):
    """Asks the window to close, as a window manager does when the user
    clicks its close button: a WM_DELETE_WINDOW message of the
    WM_PROTOCOLS it takes part in."""
    x11, dpy = _xlib(display)
    ev = _ClientMessage()
    ev.type = 33  # ClientMessage
    ev.window = int(wid)
    ev.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    ev.format = 32
    ev.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(dpy, int(wid), 0, 0, ctypes.byref(ev))
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


def children(pid):
    """The processes pid started and has not reaped (zombies included)."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(c) for c in f.read().split()]
    except OSError:
        return []


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


def wait_for(predicate, timeout, step=0.05):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


class Picture:
    """An RGB picture, 3 bytes a pixel, rows from the top."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def row(self, y):
        return self.rgb[3 * self.width * y:3 * self.width * (y + 1)]


def read_ppm(data):
    """A binary PPM (P6, maxval 255 or 65535) as netpbm writes it."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    w, h = int(fields[1]), int(fields[2])
    if fields[0] != b"P6" or fields[3] not in (b"255", b"65535"):
        raise ValueError("not a P6 picture of 8 or 16 bits")
    if fields[3] == b"65535":  # xwdtopnm, for some screens: the high bytes
        return Picture(w, h, data[at + 1:at + 1 + 6 * w * h:2])
    return Picture(w, h, data[at + 1:at + 1 + 3 * w * h])


def read_png(png):
    """A PNG file (its path, or its bytes) as RGB."""
    if isinstance(png, bytes):
        pnm = subprocess.run(["pngtopnm"], input=png, capture_output=True, check=True).stdout
    else:
        pnm = subprocess.run(["pngtopnm", png], capture_output=True, check=True).stdout
    # A black-and-white or grey picture comes as PBM or PGM: as PPM, please.
    return read_ppm(subprocess.run(["ppmtoppm"], input=pnm, capture_output=True, check=True).stdout)


def screenshot(display, keep_as=None):
    """The whole screen of the display; kept as a PNG under VANTO_SHOTS
    (a directory) for a look when that is set."""
    xwd = subprocess.run(["xwd", "-root", "-silent", "-display", display], capture_output=True, check=True).stdout
    ppm = subprocess.run(["xwdtopnm", "-quiet"], input=xwd, capture_output=True, check=True).stdout
    shots = os.environ.get("VANTO_SHOTS")
    if shots and keep_as:
        os.makedirs(shots, exist_ok=True)
        png = subprocess.run(["pnmtopng"], input=ppm, capture_output=True, check=True).stdout
        with open(os.path.join(shots, keep_as + ".png"), "wb") as f:
            f.write(png)
    return read_ppm(ppm)


def _levels():
    table = bytearray(b"x" * 256)
    for level, value in enumerate((0x00, 0x55, 0xAA, 0xFF)):
        for v in range(max(0, value - 3), min(255, value + 3) + 1):
            table[v] = ord("0") + level
    return bytes(table)


LEVELS = _levels()


def levels(pic):
    return Picture(pic.width, pic.height, pic.rgb.translate(LEVELS))


def find(shot, ref):
    """Where the picture ref is, whole, inside the screenshot: (x, y) of its
    top-left pixel, or None. The search goes by the row of ref with the most
    changes of colour, so that plain areas give few false starts."""
    s, r = levels(shot), levels(ref)

    def changes(k):
        row = r.row(k)
        return sum(row[i:i + 3] != row[i + 3:i + 6] for i in range(0, len(row) - 3, 3))

    anchor = max(range(r.height), key=changes)
    key = r.row(anchor)
    for y in range(anchor, s.height - (r.height - anchor) + 1):
        at = s.row(y).find(key)
        while at >= 0:
            if at % 3 == 0 and region_matches(s, r, at // 3, y - anchor, leveled=True):
                return at // 3, y - anchor
            at = s.row(y).find(key, at + 1)
    return None


def region_matches(shot, ref, x, y, leveled=False):
    """The picture ref is at (x, y) of the screenshot."""
    s, r = (shot, ref) if leveled else (levels(shot), levels(ref))
    if x + r.width > s.width or y + r.height > s.height:
        return False
    n = 3 * r.width
    return all(s.row(y + k)[3 * x:3 * x + n] == r.row(k) for k in range(r.height))


def sixel_images(out):
    """The sixel images (DCS ... q ... ST) in a program's output."""
    images, at = [], 0
    while True:
        b = out.find(b"\x1bP", at)
        if b < 0:
            return images
        e = out.find(b"\x1b\\", b)
        if e < 0:
            return images
        images.append(out[b:e + 2])
        at = e + 2


def decode_sixel(image, workdir, name):
    """A sixel image decoded by libsixel's sixel2png."""
    six = os.path.join(workdir, name + ".six")
    png = os.path.join(workdir, name + ".png")
    with open(six, "wb") as f:
        f.write(image)
    subprocess.run(["sixel2png", "-i", six, "-o", png], check=True, capture_output=True)
    return read_png(png)


class Run:
    """What a piped run left: status, output, standard error, and the
    contents of the files asked for (None for one not written)."""

    def __init__(self, p, files):
        self.status, self.out, self.err, self.files = p.returncode, p.stdout, p.stderr, files


def run(program, answers, data, files=(), keep=(), **env):
    """The program on piped answers in a scratch directory holding files
    (paths under the test data), with the environment of environment(**env)."""
    d = scratch_with(data, *files)
    try:
        env.setdefault("XDG_RUNTIME_DIR", d)
        p = subprocess.run([program], input=answers, cwd=d, capture_output=True, timeout=60,
                           env=environment(**env))
        kept = {}
        for name in keep:
            path = os.path.join(d, name)
            kept[name] = open(path, "rb").read() if os.path.exists(path) else None
        return Run(p, kept)
    finally:
        shutil.rmtree(d, ignore_errors=True)


def reference_screen(program, answers, data, files, **env):
    """The screen at the last prompt of a piped session, as the program
    writes it with VANTO_SCREEN=png:PATH."""
    r = run(program, answers, data, files, keep=["ref.png"], VANTO_SCREEN="png:ref.png", **env)
    if r.status != 0 or r.files["ref.png"] is None:
        raise RuntimeError(f"reference run ended with status {r.status}: {r.err!r}")
    return read_png(r.files["ref.png"])
