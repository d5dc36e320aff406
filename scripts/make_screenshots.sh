#!/usr/bin/env bash
# Takes the AppStream screenshots of the built program under a private X server, into
# packaging/screenshots/ (main.png, night.png). The metainfo points at these names below
# TICKWELL_SCREENSHOTS_URL, where the web site publishes them.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/packaging/lib.sh
[ -x build/tickwell ] || scripts/build.sh
out=$PWD/packaging/screenshots
work=$(mktemp -d "${TMPDIR:-/tmp}/tickwell-shots.XXXXXX")
program_pid='' XVFB_PID=''
cleanup() {
    stop_started
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work"

# shoot NAME [INI LINE...]: a running stopwatch with a few laps, in a program folder of its own.
shoot() {
    local name=$1 folder="$work/$1" window=''
    shift
    mkdir -p "$folder/run"
    chmod 700 "$folder/run"
    cp build/tickwell build/libtickwell-services.so "$folder/"
    cp -r build/Langs "$folder/"
    { printf '\xef\xbb\xbf[Main]\r\n'; printf '%s\r\n' "$@"; } >"$folder/Data.ini"
    env -u QT_QPA_PLATFORM HOME="$folder" XDG_RUNTIME_DIR="$folder/run" LC_ALL=en_US.UTF-8 \
        "$folder/tickwell" -START 2>"$folder/stderr" &
    program_pid=$!
    window_up() { window=$(main_window_of "$program_pid"); [ -n "$window" ]; }
    wait_until 30 window_up || fail "no window: $(cat "$folder/stderr")"
    xdotool windowsize --sync "$window" 720 440
    xdotool windowfocus --sync "$window"
    # Laps some way apart, so the list shows different times; then a quiet moment to draw.
    for pause in 1.7 2.3 1.4 2.9; do
        sleep "$pause"
        xdotool key F4
    done
    sleep 1.2
    import -window "$window" "$out/$name.png"
    kill -TERM "$program_pid"
    wait "$program_pid" || true
    program_pid=''
}

shoot main LightTheme=1
shoot night LightTheme=0
echo "screenshots in $out"
