#!/usr/bin/env python3
"""The window takes only keys typed at the keyboard. Under Xvfb, keys that
another client sends into the VANTO window (xdotool type --window, which
sends them with XSendEvent) are not taken: "CH", "16", a shell command and
"#" sent that way open no menu and run nothing, at the question below the
plot and again in the menu's DOS prompt. The same keys typed for real
(xdotool through the XTEST extension, as a keyboard) answer the questions
and run the command.

And no setting of the environment chooses code for the window: with
SDL_DYNAMIC_API naming a library of ours (one that leaves a mark when it is
loaded), the window comes as ever and the library is not loaded."""
import os
import shutil
import subprocess
import tempfile

import clients

PLOT = b"xysig.dat\n0 3\n0 1.0\n2\n1 0\n"
MENU_PROMPT = b" give one number between 1 and 17"
DOS_PROMPT = b" dos>"
MARK_LIBRARY = r"""
#include <stdio.h>
#include <stdlib.h>
__attribute__((constructor)) static void mark(void) {
  const char* p = getenv("VANTO_TEST_MARK");
  FILE* f = fopen(p ? p : "/tmp/vanto-test-mark", "w");
  if (f) fclose(f);
}
"""


def sent(display, wid, *lines):
    """Lines sent into the window by another client, each with Return
    (XSendEvent: xdotool uses it for a window without the focus)."""
    clients.focus_away(display)
    for line in lines:
        clients.xdotool(display, "type", "--window", wid, "--delay", "20", line)
        clients.xdotool(display, "key", "--window", wid, "Return")


def real(display, wid, text):
    """text typed at the keyboard (XTEST), the window focused; then Enter."""
    clients.xdotool(display, "windowfocus", "--sync", wid)
    clients.xdotool(display, "type", "--delay", "30", text)
    clients.xdotool(display, "key", "Return")


def mark_library(d):
    """A library that leaves the file named by VANTO_TEST_MARK when it is
    loaded; None without a C compiler."""
    cc = shutil.which("cc") or shutil.which("gcc")
    if cc is None:
        return None
    src, lib = os.path.join(d, "mark.c"), os.path.join(d, "libmark.so")
    with open(src, "w") as f:
        f.write(MARK_LIBRARY)
    subprocess.run([cc, "-shared", "-fPIC", "-o", lib, src], check=True, capture_output=True)
    return lib


def session(a, vanto):
    faults = []
    with clients.Xvfb() as x:
        d = clients.scratch_with(a.data, "columns/xysig.dat")
        mark = os.path.join(d, "MARKED")
        lib = mark_library(d)
        extra = {"SDL_DYNAMIC_API": lib, "VANTO_TEST_MARK": mark} if lib else {}
        p = subprocess.Popen([vanto], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             cwd=d, env=clients.environment(DISPLAY=x.display, VANTO_SCREEN="window", **extra))
        out, err = clients.Output(p.stdout), clients.Output(p.stderr)
        status = None
        try:
            p.stdin.write(PLOT)
            p.stdin.flush()
            wid = clients.wait_for(lambda: clients.window_of(x.display, "vanto"), 30)
            if not wid:
                return [f"no window of VANTO came; standard error {err.data!r}"]
            if lib and os.path.exists(mark):
                faults.append("the library named by SDL_DYNAMIC_API was loaded")

            # Sent keys at the question below the plot: nothing happens.
            sent(x.display, wid, "CH", "16", "touch INJECTED", "#")
            clients.wait_for(lambda: MENU_PROMPT in out.data, 3)
            if MENU_PROMPT in out.data:
                faults.append("keys sent by another client answered the question below the plot")

            # Real keys: the menu, the DOS prompt, a command run.
            real(x.display, wid, "CH")
            if not clients.wait_for(lambda: MENU_PROMPT in out.data, 20):
                return faults + ["CH typed for real did not open the menu"]
            real(x.display, wid, "16")
            if not clients.wait_for(lambda: DOS_PROMPT in out.data, 20):
                return faults + ["16 typed for real did not give the DOS prompt"]
            # Sent keys at the DOS prompt: no command runs.
            sent(x.display, wid, "touch INJECTED")
            clients.wait_for(lambda: os.path.exists(os.path.join(d, "INJECTED")), 3)
            real(x.display, wid, "touch REAL")
            if not clients.wait_for(lambda: os.path.exists(os.path.join(d, "REAL")), 20):
                faults.append("a command typed for real did not run")
            if os.path.exists(os.path.join(d, "INJECTED")):
                faults.append("a command sent by another client ran")
            real(x.display, wid, "#")
            real(x.display, wid, "17")
            # (the readout under the pointer follows the name, three blanks on)
            title = lambda: clients.xdotool(x.display, "getwindowname", wid).split("   ")[0]  # noqa: E731
            if not clients.wait_for(lambda: title() == "VANTO", 20):
                faults.append("17 typed for real did not draw the plot again")
            sent(x.display, wid, "OK")
            clients.wait_for(lambda: b" new file to read ?" in out.data, 3)
            if b" new file to read ?" in out.data:
                faults.append("OK sent by another client was taken")
            real(x.display, wid, "OK")
            if not clients.wait_for(lambda: b" new file to read ?" in out.data, 20):
                faults.append("OK typed for real did not end the plot")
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
    if status != 0 or err.data:
        faults.append(f"exit status {status}, standard error {err.data!r}")
    if b"INJECTED" in out.data:
        faults.append("the transcript shows the keys sent by another client")
    if not lib:
        print("(no C compiler: SDL_DYNAMIC_API is not tried)")
    return faults


def main():
    a = clients.args()
    clients.need("Xvfb", "xdotool")
    return clients.report(session(a, os.path.join(a.bin, "vanto")))


if __name__ == "__main__":
    raise SystemExit(main())
