#!/usr/bin/env python3
"""Frame gaps of a running stopwatch with a big run of laps, under Xvfb.

A Data.ini with N laps (a running stopwatch, written line by line as the state benchmark
writes it) is put beside a copy of the program; the program starts, and once its readout
paints, F4 laps are sent by xdotool as fast as keys allow for a span of seconds. The program
says every gap between two paints of the readout (TICKWELL_TEST_FRAME_GAPS with a threshold
of 0 ms); the gaps that end within the span are summed up: count, median (the refresh
cadence), 99th percentile, longest, the longest less the time the program's threads waited
for a core, and how far p99 and the longest go beyond the cadence.

Usage: bench/mainwin/big_run_frames.py [build/tickwell] [laps=1000000] [seconds=20] [chart|delete]
("chart": with the lap chart shown; "delete": the oldest lap is deleted once a second as well —
End and Delete in the laps list — so every later lap is renamed and saved again)
Needs: Xvfb, xdotool, Debian's python3-xlib.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "exact"))
import stamp_error as se  # noqa: E402

prog = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/tickwell")
laps = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 20.0
chart = len(sys.argv) > 4 and sys.argv[4] == "chart"
delete = len(sys.argv) > 4 and sys.argv[4] == "delete"

DAY = 86400.0
UNIX_DAY_ZERO = 25569.0  # 1970-01-01 as a day count from 1899-12-30


def stamp(t, local):
    offset = time.localtime(t).tm_gmtoff if local else 0
    return "%.10f" % ((t + offset) / DAY + UNIX_DAY_ZERO)


def write_state(path, count):
    lap_s = 1.234
    now = time.time()
    start = now - (count * lap_s + 1)
    last = count * lap_s / DAY
    with open(path, "wb") as f:
        f.write(b"\xef\xbb\xbf[Main]\r\n")
        if chart:
            f.write(b"ShowLapChart=1\r\n")
        for key, t in (("StartTime", start), ("StartTimeLap", start + last * DAY)):
            f.write(("%s=%s\r\n%sUtc=%s\r\n" % (key, stamp(t, True), key, stamp(t, False))).encode())
        f.write(b"IsClear=0\r\nIsStopped=0\r\n")
        f.write(b"LapsCount=%d\r\n" % count)
        for i in range(count):
            f.write(b"Lap%d=%s\r\n" % (i, ("%.15G" % ((i + 1) * lap_s / DAY)).encode()))
        f.write(b"\r\n")


def main():
    work = tempfile.mkdtemp(prefix="bigframes-")
    xvfb = None
    program = None
    try:
        se.copy_program(prog, work)
        write_state(os.path.join(work, "Data.ini"), laps)
        xvfb, display = se.start_xvfb()
        env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=work, TICKWELL_TEST_FRAME_GAPS="1",
                   TICKWELL_TEST_FRAME_GAP_MS="0")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        err_path = os.path.join(work, "stderr.txt")
        began = time.monotonic()
        with open(err_path, "wb") as err:
            program = subprocess.Popen(["./tickwell"], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                       stderr=err)
        wid = None
        while wid is None and program.poll() is None and time.monotonic() - began < 120:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.pid)],
                                   env=env, capture_output=True, text=True, timeout=30).stdout.split()
            wid = found[0] if found else time.sleep(0.1)
        if wid is None:
            print("no window; the program said:")
            print(open(err_path, encoding="utf-8", errors="replace").read()[-2000:])
            return 1
        shown = time.monotonic() - began
        time.sleep(2)  # the first frames after the show
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env, timeout=30)
        time.sleep(0.5)
        if delete:
            # A click into the laps list (the window's lower part) gives it the keys.
            subprocess.run(["xdotool", "mousemove", "--window", wid, "200", "480", "click", "1"], env=env,
                           timeout=30)
            time.sleep(0.5)
        sent = 0
        deleted = 0
        from_us = int(time.time() * 1e6)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            # Through the X server's test extension, as a keyboard would: 40 keys a second.
            subprocess.run(["xdotool", "key", "--delay", "25"] + ["F4"] * 20, env=env, timeout=30)
            sent += 20
            if delete:
                subprocess.run(["xdotool", "key", "--delay", "25", "End", "Delete"], env=env, timeout=30)
                deleted += 1
        to_us = int(time.time() * 1e6)
        time.sleep(1)
        program.terminate()
        program.wait(timeout=60)

        gaps = []
        for line in open(err_path, encoding="utf-8", errors="replace"):
            words = line.split()
            if len(words) == 8 and words[1:3] == ["frame", "gap"]:
                ending = int(words[5])
                if from_us <= ending <= to_us:
                    gaps.append((float(words[3]), float(words[7])))
        if not gaps:
            print("no frames in the span; the program said:")
            print(open(err_path, encoding="utf-8", errors="replace").read()[-2000:])
            return 1
        ms = sorted(g for g, _ in gaps)
        p99 = ms[min(len(ms) - 1, int(len(ms) * 0.99))]
        longest = max(gaps)
        laps_after = subprocess.run(["grep", "-c", "^Lap[0-9]*=", os.path.join(work, "Data.ini")],
                                    capture_output=True, text=True).stdout.strip()
        print("laps %d%s, window shown after %.1f s, F4 sent %d times in %.0f s%s"
              % (laps, " (chart shown)" if chart else "", shown, sent, seconds,
                 ", the oldest lap deleted %d times" % deleted if delete else ""))
        median = ms[len(ms) // 2]
        print("frames %d, median gap %.1f ms, p99 %.1f ms, longest %.1f ms (%.1f ms less the wait for a core)"
              % (len(ms), median, p99, longest[0], max(g - q for g, q in gaps)))
        # The readout is refreshed every 33 ms (66 ms on a big one): the median gap is that
        # cadence, and what a frame is held beyond it is the window's doing (or the machine's).
        print("held beyond the cadence: p99 %.1f ms, longest %.1f ms (%.1f ms less the wait for a core)"
              % (p99 - median, longest[0] - median, max(g - q for g, q in gaps) - median))
        print("laps in Data.ini at the end: %s" % laps_after)
        print("gaps over 50 ms: %d" % sum(g > 50 for g in ms))
        return 0
    finally:
        if program and program.poll() is None:
            program.kill()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


sys.exit(main())
