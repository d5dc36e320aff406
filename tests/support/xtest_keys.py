#!/usr/bin/python3
"""Presses keys in a program's window through XTEST and tells when each was sent.

Run with Debian's /usr/bin/python3 (python3-xlib). Reads key names (X keysym names: F2, F4)
from standard input, one a line, and answers each with "NAME BEFORE AFTER": the wall clock in
microseconds just before the press was sent and once the server had taken it (a round trip
later). The key goes to the first top-level window of process --pid, which gets the focus
first; "ready" is printed once it has. Also a module: the stamp benchmark imports it.
"""
import argparse
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest


def wall_us():
    return time.time_ns() // 1000


class KeyDriver:
    def __init__(self, display_name):
        self.d = display.Display(display_name)
        self.pid_atom = self.d.intern_atom("_NET_WM_PID")

    def window_of(self, pid, timeout_s=15.0, title_end="Tickwell"):
        """The process's mapped top-level window whose title ends so (any title: None)."""
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            for w in self.d.screen().root.query_tree().children:
                try:
                    prop = w.get_full_property(self.pid_atom, X.AnyPropertyType)
                    attrs = w.get_attributes()
                except Exception:
                    continue
                if prop and prop.value and prop.value[0] == pid and attrs.map_state == X.IsViewable:
                    name = w.get_wm_name() or ""
                    if title_end is None or name.endswith(title_end):
                        return w
            time.sleep(0.05)
        return None

    def focus(self, window):
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.d.sync()

    def press(self, name):
        code = self.d.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            raise ValueError("no key " + name)
        before = wall_us()
        xtest.fake_input(self.d, X.KeyPress, code)
        self.d.sync()
        after = wall_us()
        xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.sync()
        return before, after


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--display", required=True)
    parser.add_argument("--pid", type=int, required=True)
    args = parser.parse_args()
    driver = KeyDriver(args.display)
    window = driver.window_of(args.pid)
    if window is None:
        print("no window", flush=True)
        return 1
    driver.focus(window)
    print("ready", flush=True)
    for line in sys.stdin:
        name = line.strip()
        if not name:
            continue
        before, after = driver.press(name)
        print(name, before, after, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
