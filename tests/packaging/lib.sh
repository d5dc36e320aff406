# Shared by the packaging tests: failing with a reason, bounded waits, a private X display.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds; false when time runs out.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# start_xvfb WORKDIR: starts a private X server and exports DISPLAY; the caller kills XVFB_PID.
# Without -noreset the server resets whenever its last client leaves (each xdotool call can
# be that client), and a program connecting during the reset is refused and aborts.
start_xvfb() {
    local number="$1/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$number" 2>/dev/null &
    XVFB_PID=$!
    wait_until 20 test -s "$number" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$number")"
}

# stop_started: kills what a script started and has not ended yet (program_pid, XVFB_PID).
stop_started() {
    [ -z "${program_pid:-}" ] || kill -KILL "$program_pid" 2>/dev/null || true
    [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null || true
}

# The visible top-level window of process PID, once it is mapped.
main_window_of() {
    xdotool search --all --onlyvisible --pid "$1" --name 'Tickwell' 2>/dev/null | head -n1
}
