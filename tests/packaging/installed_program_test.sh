#!/usr/bin/env bash
# Runs the program installed into a temporary prefix, under a private X server and in German:
# it finds its language files in share/, keeps "Data.ini" and its log in
# $XDG_CONFIG_HOME/tickwell/, and writes nothing into the prefix, writable as it is.
#   installed_program_test.sh BUILD_DIR [SCREENSHOT.png]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1 screenshot=${2:-}

work=$(mktemp -d "${TMPDIR:-/tmp}/tickwell-installed.XXXXXX")
program_pid='' XVFB_PID=''
cleanup() {
    stop_started
    rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$work/usr" >/dev/null
config="$work/config/tickwell"
mkdir -p "$work/home" "$config" "$work/run"
chmod 700 "$work/run"
# A log of an earlier run: a DEBUG start rotates it into "Log_2.txt" where the log lives.
printf 'earlier run\r\n' >"$config/Log.txt"
# The metronome on and a sound server that cannot answer: the log then says which sound
# module answered, the installed one.
printf '\xef\xbb\xbf[Main]\r\nMetronomeOn=1\r\n' >"$config/Data.ini"
tree_state() { (cd "$work/usr" && find . -printf '%p %y %s %T@\n' | sort); }
before=$(tree_state)

start_xvfb "$work"
cd "$work/home"
env -u QT_QPA_PLATFORM -u LANGUAGE -u LC_MESSAGES HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/run" LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 PULSE_SERVER="unix:$work/no-sound-server" \
    "$work/usr/bin/tickwell" -START -DEBUG 2>"$work/stderr" &
program_pid=$!

window=''
window_up() { window=$(main_window_of "$program_pid"); [ -n "$window" ]; }
wait_until 30 window_up || fail "the installed program showed no window: $(cat "$work/stderr")"
# A lap, then the results to the clipboard: their lap word comes from the German file.
xdotool windowfocus --sync "$window"
xdotool key F4 ctrl+c
clipboard=''
clipboard_has() {
    clipboard=$(xclip -o -selection clipboard 2>/dev/null || true)
    grep -q "$1" <<<"$clipboard"
}
wait_until 10 clipboard_has 'Runde 1' || fail "the results are not in German: '$clipboard'"
[ -z "$screenshot" ] || import -window root "$screenshot"

kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=''
[ "$status" -eq 0 ] || fail "SIGTERM ended the program with status $status"

[ -s "$config/Data.ini" ] || fail "no Data.ini in \$XDG_CONFIG_HOME/tickwell/"
grep -q '^LapsCount=1' "$config/Data.ini" || fail "the lap was not saved: $(cat "$config/Data.ini")"
grep -q 'Sound: no audio output' "$config/Log.txt" ||
    fail "the installed program did not load its sound module: $(grep 'Sound: ' "$config/Log.txt")"
grep -q 'earlier run' "$config/Log_2.txt" 2>/dev/null || fail "the DEBUG start did not rotate the log in the config folder"
[ "$(tree_state)" = "$before" ] || fail "the program wrote into its prefix: $(diff <(echo "$before") <(tree_state))"
[ ! -e "$work/home/Data.ini" ] || fail "Data.ini was written into the working folder"
echo "the installed program speaks German and keeps its files in the config folder"
