#!/usr/bin/python3
"""The real program as a screen reader meets it: its accessibility tree over AT-SPI.

Runs inside dbus-run-session (the ctest command sees to it) with its own Xvfb and
accessibility bus. Walks the main and floating windows' trees (names, roles, texts, actions,
focus) and listens while a start, two laps, a stop and a reset are typed: each is announced
once, and nothing is announced per frame.

Usage: accessibility_test.py PROGRAM
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

TIME = r"\d\d:\d\d\.\d\d"
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def start_xvfb():
    # Other X servers may start on this machine meanwhile: try again when the display picked
    # does not answer.
    for _ in range(5):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if number.endswith(b"\n"):
            display = ":" + number.decode().strip()
            probe = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                   env=dict(os.environ, DISPLAY=display))
            if probe.returncode == 0 and xvfb.poll() is None:
                os.environ["DISPLAY"] = display
                return xvfb
        xvfb.kill()
        xvfb.wait()
    sys.exit("Xvfb did not start")


def start_accessibility_bus():
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    for _ in range(100):
        probe = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True)
        if probe.returncode == 0:
            return bus
        time.sleep(0.1)
    sys.exit("the accessibility bus did not start")


def start_program(binary, folder):
    program = os.path.join(folder, "tickwell")
    shutil.copy(binary, program)
    here = os.path.dirname(binary)
    shutil.copy(os.path.join(here, "libtickwell-services.so"), folder)
    for data in ("Langs", "Sounds"):
        if os.path.isdir(os.path.join(here, data)):
            shutil.copytree(os.path.join(here, data), os.path.join(folder, data), dirs_exist_ok=True)
    # The floating window is up from the start, so its readout is heard too.
    with open(os.path.join(folder, "Data.ini"), "w", encoding="utf-8") as ini:
        ini.write("[Main]\r\nShowFloatingWindow=1\r\nLanguage=9\r\n")
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               XDG_RUNTIME_DIR=os.path.join(folder, "run"), XDG_CONFIG_HOME=os.path.join(folder, "config"),
               HOME=folder, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    return subprocess.Popen([program], env=env)


def find_application(program):
    pid = program.pid
    deadline = time.time() + 20
    while time.time() < deadline and program.poll() is None:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid and app.childCount >= 2:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    yield node
    if depth > 12:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find(root, role, name=None, pattern=None):
    for node in walk(root):
        if node.getRoleName() != role:
            continue
        if name is not None and node.name != name:
            continue
        if pattern is not None and not re.fullmatch(pattern, node.name or ""):
            continue
        return node
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, -1)


def focused(root):
    # States as the program says them now, not as events left them in the cache.
    root.clear_cache()
    return [n for n in walk(root) if n.getState().contains(pyatspi.STATE_FOCUSED)]


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, capture_output=True)


def main():
    binary = sys.argv[1]
    xvfb = start_xvfb()
    bus = start_accessibility_bus()
    folder = tempfile.mkdtemp(prefix="tickwell-a11y-")
    program = None
    try:
        # A loaded machine's X server may refuse the first connection: one more start then.
        for _ in range(2):
            program = start_program(binary, folder)
            app = find_application(program)
            if app is not None:
                break
            program.kill()
            program.wait()
            shutil.rmtree(os.path.join(folder, "run"), ignore_errors=True)
        else:
            sys.exit("the program never showed up on the accessibility bus")
        run(program, app)
    finally:
        if program is not None and program.poll() is None:
            program.terminate()
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()
        bus.terminate()
        xvfb.terminate()
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)


def run(program, app):
    # Both windows are frames; the main one has the menu bar.
    frames = [w for w in app if w.getRoleName() == "frame"]
    main_frame = next(w for w in frames if find(w, "menu bar") is not None)
    floating = next((w for w in frames if w is not main_frame and find(w, "menu bar") is None), None)

    # --- the tree before anything runs
    readout = find(main_frame, "label", pattern=TIME)
    check(readout is not None and readout.name == "00:00.00", "the big readout is a label named with the time")
    check(readout is not None and text_of(readout) == "00:00.00", "the big readout's text is the time")
    laps = find(main_frame, "list")
    check(laps is not None and laps.name == "Laps", "the laps list is named")
    start_button = find(main_frame, "push button", "Start")
    check(start_button is not None, "the Start button is named")
    check(floating is not None and floating.name == "Tickwell", "the floating window is a named frame")
    if floating is not None:
        names = sorted(b.name for b in walk(floating) if b.getRoleName() == "push button" and b.name)
        check("Start" in names and "Reset" in names, "the floating buttons are named Start and Reset: %s" % names)
        check(find(floating, "label", "00:00.00") is not None, "the floating readout is a label with the time")

    # A reader listens from the start, so it hears where the focus is when the window comes up.
    events = []

    def heard(event):
        try:
            role = event.source.getRoleName()
            name = event.source.name
        except Exception:
            role, name = "?", "?"
        events.append((time.time(), event.type, role, name, event.detail1))

    kinds = ["object:state-changed:showing", "object:property-change:accessible-name",
             "object:text-changed", "object:state-changed:focused"]
    for kind in kinds:
        pyatspi.Registry.registerEventListener(heard, kind)

    windows = subprocess.run(["xdotool", "search", "--pid", str(program.pid), "--name", "Tickwell"],
                             capture_output=True, text=True).stdout.split()
    # The main window is the one with the menu bar; focus each candidate until Start has the focus.
    for w in windows:
        subprocess.run(["xdotool", "windowfocus", "--sync", w], capture_output=True)
        time.sleep(0.3)
        if start_button is not None and start_button.getState().contains(pyatspi.STATE_FOCUSED):
            break
    check(start_button is not None and start_button.getState().contains(pyatspi.STATE_FOCUSED),
          "the keyboard focus starts on Start, and the reader is told so")

    snapshot = {}

    def step_reads_running():
        first = text_of(readout)
        time.sleep(0.25)
        second = text_of(readout)
        snapshot["running"] = (first, second)
        if floating is not None:
            snapshot["floating buttons"] = sorted(
                b.name for b in walk(floating)
                if b.getRoleName() == "push button" and b.name and "Full Screen" not in b.name)

    def step_after_laps():
        snapshot["focused"] = [(n.getRoleName(), n.name) for n in focused(main_frame)]
        lap_readout = find(main_frame, "label", pattern=r"Lap " + TIME)
        snapshot["lap readout"] = lap_readout.name if lap_readout is not None else None
        rows = [laps.getChildAtIndex(i) for i in range(laps.childCount)]
        snapshot["rows"] = [r.name for r in rows]
        snapshot["row actions"] = [
            [r.queryAction().getName(i) for i in range(r.queryAction().nActions)] for r in rows]

    def step_after_stop():
        snapshot["stopped"] = text_of(readout)
        # Delete the older lap through the row's own action.
        row = laps.getChildAtIndex(1)
        action = row.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == "Delete":
                action.doAction(i)

    def step_after_delete():
        snapshot["rows after delete"] = [laps.getChildAtIndex(i).name for i in range(laps.childCount)]

    def step_in_the_list():
        snapshot["focused in the list"] = [(n.getRoleName(), n.name) for n in focused(main_frame)]

    def announced():
        return sum(1 for e in events if e[1] == "object:state-changed:showing" and e[2] == "notification"
                   and e[4] == 1)

    def tab():
        snapshot["tab at"] = time.time()
        xdotool("key", "Tab")

    # Each step waits for the announcements before it, then a pause, so a loaded machine only
    # makes the test slower. (announcements heard, pause in seconds, step)
    steps = [
        (0, 0.5, lambda: xdotool("key", "F2")),
        (1, 0.8, step_reads_running),
        (1, 0.2, lambda: xdotool("key", "F4")),
        (2, 0.6, lambda: xdotool("key", "F4")),
        (3, 0.3, step_after_laps),
        (3, 0.3, lambda: xdotool("key", "F3")),
        (4, 0.3, step_after_stop),
        (4, 0.6, step_after_delete),
        (4, 0.2, tab),
        (4, 0.5, step_in_the_list),
        (4, 0.1, lambda: xdotool("key", "F5")),
        (5, 0.5, pyatspi.Registry.stop),
    ]
    from gi.repository import GLib
    begin = time.time()
    state = {"next": 0, "ready": None}

    def drive():
        if time.time() - begin > 60:
            failures.append("the steps did not finish within a minute")
            pyatspi.Registry.stop()
            return False
        needed, pause, action = steps[state["next"]]
        if announced() < needed:
            return True
        if state["ready"] is None:
            state["ready"] = time.time() + pause
        if time.time() < state["ready"]:
            return True
        state["ready"] = None
        state["next"] += 1
        try:
            action()
        except Exception as error:
            failures.append("a step failed: %r" % error)
            print("FAIL a step failed: %r" % error, flush=True)
        return state["next"] < len(steps)

    GLib.timeout_add(50, drive)
    pyatspi.Registry.start()
    elapsed = time.time() - begin

    # --- what was said
    notes = [e for e in events if e[1] == "object:state-changed:showing" and e[2] == "notification" and e[4] == 1]
    said = [e[3] for e in notes]
    print("announced:", said)
    check(len(said) == 5, "five announcements for start, lap, lap, stop, reset (heard %d)" % len(said))
    if len(said) == 5:
        check(said[0] == "Start", "start is announced")
        check(re.fullmatch(r"Lap 1, %s, total %s" % (TIME, TIME), said[1]) is not None, "the first lap: " + said[1])
        check(re.fullmatch(r"Lap 2, %s, total %s" % (TIME, TIME), said[2]) is not None, "the second lap: " + said[2])
        check(said[3] == "Stop, " + snapshot.get("stopped", "?"), "stop with the stopped time: " + said[3])
        check(said[4] == "Reset", "reset is announced")
    names = [e for e in events if e[1] == "object:property-change:accessible-name"]
    label_names = [e for e in names if e[2] == "label"]
    texts = [e for e in events if e[1].startswith("object:text-changed")]
    print("name changes:", [(e[2], e[3]) for e in names])
    check(not label_names, "no readout announces its time (%d name changes from labels in %.1f s)"
          % (len(label_names), elapsed))
    # From a little after the start was announced to the first lap, nothing but time passed.
    steady_from = notes[0][0] + 0.4 if len(notes) >= 2 else begin
    steady_to = notes[1][0] if len(notes) >= 2 else begin + 2.0
    steady = [e for e in names if steady_from < e[0] < steady_to]
    check(not steady, "while the watch runs between commands no name changes at all: %s" % steady)
    check(all(e[2] == "push button" for e in names),
          "only buttons change their names, when a command changes what they do: %s"
          % sorted({(e[2], e[3]) for e in names}))
    check(not texts, "no text-changed events (%d)" % len(texts))
    row_focus = [e for e in events if e[1] == "object:state-changed:focused" and e[2] == "list item" and e[4]
                 and e[0] < snapshot.get("tab at", begin)]
    check(not row_focus, "a lap taken with F4 does not move the reader's focus to its row: %s" % row_focus)

    # --- what was read
    first, second = snapshot.get("running", ("", ""))
    check(re.fullmatch(TIME, first or "") is not None and first != second,
          "a reader asking twice while running reads two exact times: %s, %s" % (first, second))
    check(snapshot.get("floating buttons") == ["Lap", "Stop"],
          "the floating buttons' names follow the state: %s" % snapshot.get("floating buttons"))
    check(snapshot.get("focused") == [("push button", "Stop")],
          "after F4 the focus is still the Start/Stop button: %s" % snapshot.get("focused"))
    check(re.fullmatch("Lap " + TIME, snapshot.get("lap readout") or "") is not None,
          "the lap readout is named as such: %s" % snapshot.get("lap readout"))
    rows = snapshot.get("rows", [])
    check(len(rows) == 2 and rows[0].startswith("Lap 2, ") and rows[1].startswith("Lap 1, ")
          and all(re.fullmatch(r"Lap \d, %s, total %s" % (TIME, TIME), r) for r in rows),
          "rows say the lap time and the total: %s" % rows)
    check(snapshot.get("row actions") == [["Delete"], ["Delete"]],
          "each row offers Delete: %s" % snapshot.get("row actions"))
    moves = [(e[2], e[3]) for e in events if e[1] == "object:state-changed:focused" and e[4]]
    check(bool(moves) and moves[-1][0] == "list item" and moves[-1][1].startswith("Lap 1, "),
          "the last focus a reader heard of is the list's current row: %s" % moves[-1:])
    inside = snapshot.get("focused in the list", [])
    check(len(inside) == 1 and inside[0][0] == "list item" and inside[0][1].startswith("Lap 1, "),
          "with the keyboard in the list, the reader's focus is its current row: %s" % inside)
    after = snapshot.get("rows after delete", [])
    check(len(after) == 1 and after[0].startswith("Lap 1, "),
          "the row's Delete removed its lap and renumbered the rest: %s" % after)


if __name__ == "__main__":
    main()
