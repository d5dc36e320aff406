#!/usr/bin/python3
"""The running program's cost under its own Xvfb (1920 x 1080 screen): CPU of the program and
of the X server over a window of seconds while the stopwatch runs, at the default window size
and in a 1920 x 1080 window; its peak RSS; and the time from exec to its window being mapped.

  bench/exact/lighter.py [--program build/tickwell ...] [--kronometer] [--seconds 20] [--starts 5]
                         [--rounds 1]

CPU is the scheduler's count of every thread of the program and of the X server; with
--rounds N each figure is the median of N runs. Beside it, each thread's wake-ups a second
(voluntary context switches: the thread slept and was woken) over the same window. Several programs are measured in turn, each
with an X server of its own, so a build can be set beside another in one run; --kronometer adds Debian's kronometer (started with Space), measured
the same way; --floor adds bench/mainwin/qt_floor (two digit images copied every 66 ms by a
bare Qt Widgets program), the least Qt's painting path costs on this machine today. Needs Debian's
python3-xlib.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stamp_error as se  # noqa: E402
from Xlib import X, display  # noqa: E402

HZ = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """CPU time of all the process's threads: the scheduler's nanoseconds where the kernel
    keeps them (a clock tick is 0.05 % of a 20 s window), else utime + stime in ticks."""
    total, found = 0, False
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
                found = True
    except OSError:
        found = False
    if found:
        return total / 1e9
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / HZ


def wakes(pid):
    """Voluntary context switches of each thread, by thread id: (name, count)."""
    found = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        found[task] = (name, int(line.split()[1]))
        except OSError:
            pass
    return found


def wakes_per_second(before, after, seconds, main_tid):
    """Wake-ups a second of the threads that woke at least once a second, busiest first; the
    main thread is named so, the others by their own names."""
    rates = []
    for tid, (name, count) in after.items():
        if tid in before:
            rate = (count - before[tid][1]) / seconds
            if rate >= 1:
                rates.append(("main" if tid == main_tid else name, rate))
    return sorted(rates, key=lambda r: -r[1])


def peak_rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0


KRONOMETER = "kronometer"


def launch(exe, disp, folder):
    runtime = tempfile.mkdtemp(prefix="tickwell-run-")
    env = dict(os.environ, DISPLAY=disp, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
               XDG_CONFIG_HOME=os.path.join(folder, "config"), LANG="C.UTF-8", LC_ALL="C.UTF-8")
    if exe == KRONOMETER:
        env["HOME"] = folder  # its settings and state stay in the run's folder
    return subprocess.Popen([exe], env=env, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)



def first_window_ms(exe, folder):
    """From exec to the first MapNotify of a top-level window on a fresh server."""
    server, disp = se.start_xvfb("1920x1080x24")
    try:
        d = display.Display(disp)
        d.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        d.sync()
        t0 = time.monotonic()
        app = launch(exe, disp, folder)
        while True:
            e = d.next_event()
            if e.type == X.MapNotify:
                ms = (time.monotonic() - t0) * 1000
                break
        app.terminate()
        app.wait(5)
        return ms
    finally:
        server.terminate()
        server.wait()


def cpu_running(exe, folder, size, seconds):
    server, disp = se.start_xvfb("1920x1080x24")
    app = None
    try:
        app = launch(exe, disp, folder)
        driver = se.KeyDriver(disp)
        window = driver.window_of(app.pid, title_end=None)
        if window is None:
            raise RuntimeError(f"{exe}: no window")
        time.sleep(1.5)
        if size:
            window.configure(x=0, y=0, width=size[0], height=size[1])
            driver.d.sync()
            time.sleep(1)
        driver.focus(window)
        driver.press("space" if exe == KRONOMETER else "F2")
        time.sleep(2)
        p0, x0 = cpu_seconds(app.pid), cpu_seconds(server.pid)
        w0, xw0 = wakes(app.pid), wakes(server.pid)
        time.sleep(seconds)
        p1, x1 = cpu_seconds(app.pid), cpu_seconds(server.pid)
        w1, xw1 = wakes(app.pid), wakes(server.pid)
        rss = peak_rss_mib(app.pid)
        rates = wakes_per_second(w0, w1, seconds, str(app.pid))
        rates += [("X server", sum(r for _, r in wakes_per_second(xw0, xw1, seconds, None)))]
        return 100 * (p1 - p0) / seconds, 100 * (x1 - x0) / seconds, rss, rates
    finally:
        if app:
            app.terminate()
            app.wait(5)
        server.terminate()
        server.wait()
        try:
            os.remove(os.path.join(folder, "Data.ini"))
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", action="append")
    parser.add_argument("--kronometer", action="store_true")
    parser.add_argument("--floor", action="store_true", help="also the bare Qt program of bench/mainwin/qt_floor")
    parser.add_argument("--seconds", type=int, default=20)
    parser.add_argument("--starts", type=int, default=5)
    parser.add_argument("--rounds", type=int, default=1, help="running measurements per size (median shown)")
    args = parser.parse_args()
    build = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build")
    programs = args.program or [os.path.join(build, "tickwell")]
    if args.floor:
        programs.append(os.path.join(build, "bench", "mainwin", "qt_floor"))
    if args.kronometer:
        programs.append(KRONOMETER)
    for program in programs:
        folder = tempfile.mkdtemp(prefix="tickwell-light-")
        exe = program if program == KRONOMETER else se.copy_program(program, folder)
        print(program)
        for label, size in (("default", None), ("1920x1080", (1920, 1080))):
            runs = [cpu_running(exe, folder, size, args.seconds) for _ in range(args.rounds)]
            p, x, rss = (statistics.median(r[i] for r in runs) for i in range(3))
            print(f"  running {label:9}  program {p:5.2f} %  X server {x:5.2f} %  together {p + x:5.2f} %  "
                  f"peak RSS {rss:5.1f} MiB")
            rates = runs[len(runs) // 2][3]  # of one run: thread names need not match across runs
            print("    wake-ups/s: " + ", ".join(f"{name} {rate:.0f}" for name, rate in rates))
        starts = [first_window_ms(exe, folder) for _ in range(args.starts)]
        print(f"  first window: median {statistics.median(starts):.0f} ms  (min {min(starts):.0f}, "
              f"max {max(starts):.0f}, {len(starts)} starts)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
