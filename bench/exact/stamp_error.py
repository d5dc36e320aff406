#!/usr/bin/python3
"""How exactly start, lap and stop are stamped: the real program under its own Xvfb, keys sent
through XTEST, the saved stamps compared with the moments the keys were sent.

  bench/exact/stamp_error.py [--program build/tickwell] [--rounds 30] [--load 0|2|both]

Each round resets, starts (F2), takes a lap (F4) and stops (F3) a few hundred ms apart, waits
for the deferred save and reads "StartTimeUtc", "Lap0" and "StopTimeUtc" from the program's
own Data.ini. Error = saved stamp - wall clock just before the key was sent, in ms; beside it,
how far the stamp lies outside the span from the send to the moment the server had taken the
key (a round trip later), which leaves out the X server's own delay under load. With
--load 2, two busy loops run beside the program at its priority; the X server and this
driver run at nice -10, as a desktop's input path does. Needs root for the negative nice (it
says so and goes on without), Xvfb and Debian's python3-xlib.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))
from xtest_keys import KeyDriver  # noqa: E402

UNIX_EPOCH_DAYS = 25569.0
MS_PER_DAY = 86400000.0
HIGH = -10


def nice_high():
    try:
        os.nice(HIGH)
        return True
    except PermissionError:
        return False


def start_xvfb(screen="1280x1024x24"):
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen, "-nolisten", "tcp"],
        pass_fds=[write_fd], stderr=subprocess.DEVNULL)  # inherits the driver's priority
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_fd)
    return server, ":" + number.decode().strip()


def copy_program(program, folder):
    source = os.path.dirname(os.path.abspath(program))
    shutil.copy2(program, os.path.join(folder, "tickwell"))
    module = os.path.join(source, "libtickwell-services.so")  # sound and web request, loaded late
    if os.path.exists(module):
        shutil.copy2(module, folder)
    for data in ("Langs", "Sounds"):
        if os.path.isdir(os.path.join(source, data)):
            shutil.copytree(os.path.join(source, data), os.path.join(folder, data))
    return os.path.join(folder, "tickwell")


def read_saved(path):
    values = {}
    try:
        with open(path, encoding="utf-8-sig") as f:
            for line in f:
                name, sep, value = line.strip().partition("=")
                if sep:
                    values[name] = value
    except OSError:
        pass
    return values


def unix_ms(days_text):
    return (float(days_text.replace(",", ".")) - UNIX_EPOCH_DAYS) * MS_PER_DAY


def wait_for_stop(path, previous_stop, timeout_s=8.0):
    """The saved state once it holds the round's stop and its one lap."""
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        v = read_saved(path)
        if (v.get("IsStopped") == "1" and v.get("IsClear") == "0" and v.get("LapsCount") == "1"
                and v.get("StopTimeUtc") not in (None, previous_stop)):
            return v
        time.sleep(0.05)
    return None


def run(program, rounds, load, verbose=False):
    folder = tempfile.mkdtemp(prefix="tickwell-stamps-")
    runtime = tempfile.mkdtemp(prefix="tickwell-run-")
    busy = []
    server, disp = start_xvfb()
    app = None
    try:
        exe = copy_program(program, folder)
        env = dict(os.environ, DISPLAY=disp, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(folder, "config"), LANG="C.UTF-8", LC_ALL="C.UTF-8")
        # The program and the busy loops share the default priority.
        app = subprocess.Popen([exe], env=env, cwd=folder, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, preexec_fn=lambda: os.nice(-os.nice(0)))
        for _ in range(load):
            busy.append(subprocess.Popen(["sh", "-c", "while :; do :; done"],
                                         preexec_fn=lambda: os.nice(-os.nice(0))))
        driver = KeyDriver(disp)
        window = driver.window_of(app.pid)
        if window is None:
            raise RuntimeError("the program's window did not come")
        driver.focus(window)
        time.sleep(0.5)
        data = os.path.join(folder, "Data.ini")
        errors = {"start": [], "lap": [], "stop": [], "send": [], "outside": {"start": [], "lap": [], "stop": []}}
        previous_stop = None
        for _ in range(rounds):
            driver.press("F5")
            time.sleep(0.2)
            sent, taken = {}, {}
            sent["start"], taken["start"] = driver.press("F2")
            time.sleep(random.uniform(0.25, 0.5))
            sent["lap"], taken["lap"] = driver.press("F4")
            time.sleep(random.uniform(0.25, 0.5))
            sent["stop"], taken["stop"] = driver.press("F3")
            v = wait_for_stop(data, previous_stop)
            if v is None:
                print("round lost: no saved stop", file=sys.stderr)
                continue
            previous_stop = v["StopTimeUtc"]
            errors["send"] += [(taken[k] - sent[k]) / 1000.0 for k in sent]
            start = unix_ms(v["StartTimeUtc"])
            errors["start"].append(start - sent["start"] / 1000.0)
            errors["lap"].append(start + float(v["Lap0"].replace(",", ".")) * MS_PER_DAY - sent["lap"] / 1000.0)
            errors["stop"].append(unix_ms(v["StopTimeUtc"]) - sent["stop"] / 1000.0)
            for k in sent:
                # How far the stamp lies outside the span in which the server took the key:
                # the program's own part of the error, the server's delay left out.
                stamp = sent[k] / 1000.0 + errors[k][-1]
                errors["outside"][k].append(max(0.0, stamp - taken[k] / 1000.0, sent[k] / 1000.0 - stamp))
            if verbose:
                print("round", " ".join(f"{k} {errors[k][-1]:+.2f} ms (taken in {(taken[k] - sent[k]) / 1000:.2f})"
                                        for k in sent), file=sys.stderr)
        return errors
    finally:
        for p in busy:
            p.kill()
        if app:
            app.terminate()
            try:
                app.wait(5)
            except subprocess.TimeoutExpired:
                app.kill()
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


def p95(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(0.95 * (len(ordered) - 1))))]


def report(label, errors):
    send = errors["send"]
    if send:
        print(f"{label:8} the server took a key within {statistics.median(send):.2f} ms of its send "
              f"(median), {p95(send):.2f} ms (p95)")
    for kind in ("start", "lap", "stop"):
        e = errors[kind]
        if not e:
            print(f"{label:8} {kind:5} no rounds")
            continue
        a = [abs(x) for x in e]
        o = errors["outside"][kind]
        print(f"{label:8} {kind:5} n={len(e):3}  |error| median {statistics.median(a):6.2f} ms  "
              f"p95 {p95(a):6.2f} ms  (error min {min(e):7.2f}  max {max(e):7.2f}; outside the "
              f"server's taking: median {statistics.median(o):.2f}  p95 {p95(o):.2f})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                           "..", "..", "build", "tickwell"))
    parser.add_argument("--rounds", type=int, default=30)
    parser.add_argument("--load", choices=["0", "2", "both"], default="both")
    parser.add_argument("--verbose", action="store_true", help="each round's errors on standard error")
    args = parser.parse_args()
    if not nice_high():
        print("not root: the driver and the X server keep the default priority", file=sys.stderr)
    loads = [0, 2] if args.load == "both" else [int(args.load)]
    for load in loads:
        report("at rest" if load == 0 else "2 busy", run(args.program, args.rounds, load, args.verbose))
    return 0


if __name__ == "__main__":
    sys.exit(main())
