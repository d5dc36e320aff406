#!/usr/bin/env bash
# Whole-program figures under Xvfb: CPU over a window of seconds while running and while
# stopped (the program's own and the X server's), thread wake-ups while stopped, peak memory.
# Usage: bench/process_cpu.sh [build/tickwell] [seconds] [WxH]
set -euo pipefail
prog=$(readlink -f "${1:-build/tickwell}")
secs=${2:-20}
screen=${3:-1280x1024}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$prog" "$work/tickwell"
module="$(dirname "$prog")/libtickwell-services.so" # sound and web request, loaded late
[ -f "$module" ] && cp "$module" "$work/"
for d in Langs Sounds; do [ -d "$(dirname "$prog")/$d" ] && cp -r "$(dirname "$prog")/$d" "$work/"; done

ticks() { # utime+stime of a process, in clock ticks
    awk '{print $14 + $15}' "/proc/$1/stat"
}
switches() { # voluntary + involuntary context switches over all threads
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s}'
}

measure() { # label, switches...
    local label=$1; shift
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    local xpid=$!
    sleep 1
    local display; display=:$(head -1 "$work/display")
    (cd "$work" && DISPLAY=$display XDG_RUNTIME_DIR="$work" exec ./tickwell "$@" >/dev/null 2>&1) &
    local apid=$!
    sleep 3
    local pid
    pid=$apid
    local hz; hz=$(getconf CLK_TCK)
    local p0 x0 s0; p0=$(ticks "$pid"); x0=$(ticks "$xpid"); s0=$(switches "$pid")
    sleep "$secs"
    local p1 x1 s1; p1=$(ticks "$pid"); x1=$(ticks "$xpid"); s1=$(switches "$pid")
    local hwm; hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill -TERM "$pid"; wait "$apid" 2>/dev/null || true
    kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null || true
    awk -v l="$label" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v s=$((s1 - s0)) -v hz="$hz" -v t="$secs" -v m="$hwm" \
        'BEGIN { printf "%-9s program %5.2f %%  X server %5.2f %%  wake-ups %6.1f/s  peak RSS %d MiB\n", l, 100*p/hz/t, 100*x/hz/t, s/t, m/1024 }'
    rm -f "$work/Data.ini"
}

measure running -START
measure stopped
