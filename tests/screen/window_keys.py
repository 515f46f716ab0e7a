#!/usr/bin/env python3
"""The screen window as an input, under Xvfb with real clients: the answers
to the question below the plot, and in the menu, are typed into the VANTO
window with xdotool (Backspace included) and the session goes on; a
screenshot (xwd) taken while the menu is open still shows the plot, pixel
for pixel as the PNG of the same screen; the titles name the program and,
while the dialogue is in the terminal, say so. The transcript is that of
the same answers piped, with each answer typed into the window echoed as a
line of its own.

Then at a terminal (xterm), where the console edits lines: one answer is
typed partly at the terminal and partly into the window, with a slip put
right at the terminal, and the session goes on to its end.

And GLYFO: its window is titled GLYFO, and Enter pressed in it goes on
through both font sets to the end."""
import os
import shutil
import subprocess

import clients

PLOT = b"xysig.dat\n0 3\n0 1.0\n2\n1 0\n"
MENU_PROMPT = b" give one number between 1 and 17"
AWAY = "VANTO (last picture; the dialogue is in the terminal)"


def vanto_window(display):
    return clients.window_of(display, "vanto")


def typer(display, wid):
    def typed(text, enter=True):
        """Types text into the window wid ("\\b" as Backspace), then Enter."""
        clients.xdotool(display, "windowfocus", "--sync", wid)
        for i, part in enumerate(text.split("\b")):
            if i > 0:
                clients.xdotool(display, "key", "BackSpace")
            if part:
                clients.xdotool(display, "type", "--delay", "30", part)
        if enter:
            clients.xdotool(display, "key", "Return")
    return typed


def piped_answers(a, vanto, ref):
    faults = []
    piped = clients.run(vanto, PLOT + b"CH\n17\nOK\nn\n", a.data, ["columns/xysig.dat"], VANTO_SCREEN="none").out

    with clients.Xvfb() as x:
        d = clients.scratch_with(a.data, "columns/xysig.dat")
        p = subprocess.Popen([vanto], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             cwd=d, env=clients.environment(DISPLAY=x.display, VANTO_SCREEN="window"))
        out, err = clients.Output(p.stdout), clients.Output(p.stderr)
        try:
            p.stdin.write(PLOT)
            p.stdin.flush()
            wid = clients.wait_for(lambda: vanto_window(x.display),
                                   30)
            if not wid:
                return ["no window titled VANTO came"]
            # (the readout under the pointer follows the name, three blanks on)
            name = lambda: clients.xdotool(x.display, "getwindowname", wid).split("   ")[0]  # noqa: E731
            geo = dict(line.split("=") for line in
                       clients.xdotool(x.display, "getwindowgeometry", "--shell", wid).splitlines())
            at = int(geo["X"]), int(geo["Y"])
            if name() != "VANTO":
                faults.append(f"title {name()!r} while the plot is on")
            if not clients.wait_for(lambda: clients.region_matches(clients.screenshot(x.display), ref, *at), 10):
                faults.append("the window does not show the plot")

            typed = typer(x.display, wid)

            typed("CX\bH")  # a slip put right with Backspace
            if not clients.wait_for(lambda: MENU_PROMPT in out.data, 20):
                return faults + ["the menu did not come after CH typed into the window"]
            if not clients.wait_for(lambda: name() == AWAY, 10):
                faults.append(f"title {name()!r} while the menu is open")
            shot = clients.wait_for(lambda: (lambda s: s if clients.region_matches(s, ref, *at) else None)(
                clients.screenshot(x.display, keep_as="window-menu-open")), 10)
            if shot is None:
                faults.append("a screenshot while the menu is open does not show the plot")

            typed("17")
            if not clients.wait_for(lambda: out.data.count(b"17\n") >= 1 and name() == "VANTO", 20):
                faults.append(f"no new plot after 17 typed into the window (title {name()!r})")
            if not clients.wait_for(lambda: clients.region_matches(clients.screenshot(x.display), ref, *at), 10):
                faults.append("the window does not show the new plot")
            typed("OK")
            if not clients.wait_for(lambda: b" new file to read ?" in out.data, 20):
                faults.append("the session did not go on after OK typed into the window")
            p.stdin.write(b"n\n")
            p.stdin.close()
            status = p.wait(timeout=30)
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
        out.join(5)
        err.join(5)
        shutil.rmtree(d, ignore_errors=True)

    if status != 0:
        faults.append(f"exit status {status}; standard error {err.data!r}")
    if err.data:
        faults.append(f"standard error {err.data!r}")
    lines = out.data.split(b"\n")
    for echo in (b"CH", b"17", b"OK"):
        if echo in lines:
            lines.remove(echo)
        else:
            faults.append(f"the answer {echo!r} typed into the window is not echoed as a line")
    if b"\n".join(lines) != piped:
        faults.append("the transcript differs from that of the piped answers")
    return faults


def at_a_terminal(a, vanto):
    faults = []
    with clients.Xvfb() as x:
        d = clients.scratch_with(a.data, "columns/xysig.dat")
        log = os.path.join(d, "terminal.log")  # all that the terminal shows
        term = subprocess.Popen(
            ["xterm", "-l", "-lf", log, "-geometry", "100x40+700+0", "-title", "console", "-e", "sh", "-c",
             f"VANTO_SCREEN=window '{vanto}' 2> err; echo $? > rc"],
            cwd=d, env=dict(os.environ, DISPLAY=x.display), stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d, "xterm.err"), "wb"))

        def shown():
            if not os.path.exists(log):
                return b""
            with open(log, "rb") as f:
                return f.read()

        def then_echoed(type_it, text, echo):
            """Types text one way and waits until the terminal echoes it, so
            that the keys of the two ways come in the order typed."""
            before = len(shown())
            type_it(text, enter=False)
            if not clients.wait_for(lambda: echo in shown()[before:], 20):
                faults.append(f"{text!r} typed was not echoed at the terminal")

        try:
            tid = clients.wait_for(lambda: clients.xdotool(x.display, "search", "--name", "^console$"), 60)
            if not tid:
                return [f"xterm did not come (exit status {term.poll()}): "
                        + open(os.path.join(d, "xterm.err"), "rb").read().decode("latin-1")]
            at_terminal = typer(x.display, tid.split()[0])
            # Keys typed before the program runs would be lost to it.
            if not clients.wait_for(lambda: b" give file name of input file" in shown(), 20):
                return ["the first prompt did not come"]
            for line in PLOT.decode().split("\n")[:-1]:
                at_terminal(line)
            wid = clients.wait_for(lambda: vanto_window(x.display), 30)
            if not wid:
                return ["no window of VANTO came"]
            in_window = typer(x.display, wid)
            # (the readout under the pointer follows the name, three blanks on)
            name = lambda: clients.xdotool(x.display, "getwindowname", wid).split("   ")[0]  # noqa: E731
            if not clients.wait_for(lambda: name() == "VANTO", 10):
                faults.append(f"title {name()!r} while the plot is on")

            then_echoed(at_terminal, "C", b"C")
            in_window("H")
            if not clients.wait_for(lambda: name() == AWAY, 20):
                faults.append("C at the terminal and H in the window do not open the menu")
            then_echoed(at_terminal, "19", b"19")
            then_echoed(at_terminal, "\b", b"\b")  # the slip put right by the line editor
            in_window("7")
            if not clients.wait_for(lambda: name() == "VANTO", 20):
                faults.append("1 at the terminal and 7 in the window do not draw the plot again")
            then_echoed(in_window, "O", b"O")
            at_terminal("K")
            at_terminal("n")
            if not clients.wait_for(lambda: os.path.exists(os.path.join(d, "rc")), 20):
                faults.append("the session did not end after OK and n")
            else:
                with open(os.path.join(d, "rc")) as f:
                    rc = f.read().strip()
                with open(os.path.join(d, "err"), "rb") as f:
                    err = f.read()
                if rc != "0" or err:
                    faults.append(f"at a terminal: exit status {rc}, standard error {err!r}")
        finally:
            term.terminate()
            term.wait(timeout=10)
            shutil.rmtree(d, ignore_errors=True)
    return faults


def glyfo_in_window(a):
    faults = []
    with clients.Xvfb() as x:
        d = clients.scratch_with(a.data)
        p = subprocess.Popen([os.path.join(a.bin, "glyfo")], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, cwd=d,
                             env=clients.environment(DISPLAY=x.display, VANTO_SCREEN="window"))
        out, err = clients.Output(p.stdout), clients.Output(p.stderr)
        status = None
        try:
            wid = clients.wait_for(lambda: clients.window_of(x.display, "glyfo"), 30)
            if not wid:
                return ["no window of GLYFO came"]
            title = clients.xdotool(x.display, "getwindowname", wid)
            if title != "GLYFO":
                faults.append(f"GLYFO's window is titled {title!r}")
            # Five Enters at once: those after the end of a line wait for
            # the next prompt.
            enter = typer(x.display, wid)
            for _ in range(5):
                enter("")
            status = clients.wait_for(lambda: p.poll() is not None, 30) and p.returncode
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
                faults.append("GLYFO did not end after Enter pressed five times in its window")
            out.join(5)
            err.join(5)
            shutil.rmtree(d, ignore_errors=True)
    if status not in (None, 0) or err.data:
        faults.append(f"GLYFO: exit status {status}, standard error {err.data!r}")
    return faults


def main():
    a = clients.args()
    clients.need("Xvfb", "xdotool", "xterm", "xwd", "xwdtopnm", "pngtopnm")
    vanto = os.path.join(a.bin, "vanto")
    ref = clients.reference_screen(vanto, PLOT, a.data, ["columns/xysig.dat"])
    return clients.report(piped_answers(a, vanto, ref) + at_a_terminal(a, vanto) + glyfo_in_window(a))


if __name__ == "__main__":
    raise SystemExit(main())
