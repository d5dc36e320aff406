#!/usr/bin/env bash
# CPU of a running stopwatch under Xvfb, this program beside Debian's kronometer, in one run:
# the program's own CPU plus the X server's, over a window of seconds, at the default window
# size and in a 1920 x 1080 window (the readout near 300 points). Each measurement gets its own
# X server, so one program's drawing never counts against the other.
# Usage: bench/mainwin/cpu_vs_kronometer.sh [build/tickwell] [seconds] [shots-folder]
# Needs: Xvfb, xdotool, kronometer (installed here when missing), ImageMagick for the shots.
set -euo pipefail
prog=$(readlink -f "${1:-build/tickwell}")
secs=${2:-20}
shots=${3:-}
if ! command -v kronometer >/dev/null; then
    apt-get install -y -qq --no-install-recommends kronometer >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$prog" "$work/tickwell"
module="$(dirname "$prog")/libtickwell-services.so" # sound and web request, loaded late
[ -f "$module" ] && cp "$module" "$work/"
for d in Langs Sounds; do [ -d "$(dirname "$prog")/$d" ] && cp -r "$(dirname "$prog")/$d" "$work/"; done

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; } # utime + stime, clock ticks

# measure LABEL PROGRAM SIZE: PROGRAM is tickwell or kronometer; SIZE is "default" or WxH.
measure() {
    local label=$1 program=$2 size=$3
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    local xpid=$!
    sleep 1
    export DISPLAY=:$(head -1 "$work/display")
    local apid wid
    if [ "$program" = tickwell ]; then
        (cd "$work" && XDG_RUNTIME_DIR="$work" exec ./tickwell >/dev/null 2>&1) &
        apid=$!
        wid=$(xdotool search --sync --onlyvisible --name '^Tickwell' | head -1)
    else
        (cd "$work" && XDG_RUNTIME_DIR="$work" HOME="$work" exec dbus-run-session kronometer >/dev/null 2>&1 ||
            cd "$work" && XDG_RUNTIME_DIR="$work" HOME="$work" exec kronometer >/dev/null 2>&1) &
        apid=$!
        wid=$(xdotool search --sync --onlyvisible --class kronometer | head -1)
    fi
    sleep 2
    if [ "$size" != default ]; then
        xdotool windowmove "$wid" 0 0 windowsize "$wid" "${size%x*}" "${size#*x}"
        sleep 1
    fi
    xdotool windowfocus --sync "$wid"
    if [ "$program" = tickwell ]; then xdotool key F2; else xdotool key space; fi
    sleep 2
    local pid
    pid=$(pgrep -n -x "$program" || true)
    [ -n "$pid" ] || { echo "$label: $program did not start"; kill "$xpid"; return; }
    local hz p0 x0 p1 x1
    hz=$(getconf CLK_TCK)
    p0=$(ticks "$pid"); x0=$(ticks "$xpid")
    sleep "$secs"
    p1=$(ticks "$pid"); x1=$(ticks "$xpid")
    if [ -n "$shots" ]; then
        mkdir -p "$shots"
        import -window root "$shots/cpu-$label.png" 2>/dev/null || true
    fi
    kill -TERM "$pid" 2>/dev/null || true
    wait "$apid" 2>/dev/null || true
    kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null || true
    rm -f "$work/Data.ini"
    awk -v l="$label" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" -v t="$secs" \
        'BEGIN { printf "%-26s program %5.1f %%  X server %5.1f %%  together %5.1f %%\n", l, 100*p/hz/t, 100*x/hz/t, 100*(p+x)/hz/t }'
}

echo "CPU of one core over ${secs} s while running"
measure tickwell-default tickwell default
measure kronometer-default kronometer default
measure tickwell-1920x1080 tickwell 1920x1080
measure kronometer-1920x1080 kronometer 1920x1080
