"""What a program writes to a pipe or a pseudo-terminal, collected by a
thread, so that a test can wait for a prompt while the program runs."""

import os
import threading
import time


class Output(threading.Thread):
    def __init__(self, fd):
        super().__init__(daemon=True)
        self.fd, self.data, self.lock = fd, b"", threading.Lock()

    def run(self):
        while True:
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:  # a pty whose other side closed
                return
            if not chunk:
                return
            with self.lock:
                self.data += chunk

    def wait_for(self, text, timeout, start=0):
        """The position just after text, found at start or later; None when
        it has not come within timeout seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                at = self.data.find(text, start)
            if at >= 0:
                return at + len(text)
            time.sleep(0.01)
        return None
