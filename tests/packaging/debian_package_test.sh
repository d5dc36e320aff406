#!/usr/bin/env bash
# Packs the build tree into a Debian package, installs it with dpkg, runs the installed program
# once with -START, ends it with SIGTERM and removes the package again, also when a step fails.
#   debian_package_test.sh BUILD_DIR APP_ID
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$(cd "$1" && pwd) app_id=$2 module=$3

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 77
fi
command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps (package dpkg-dev) is missing"

# dpkg refuses to wait for its lock, and other suites install packages on this machine too.
dpkg_with_retry() {
    local out deadline=$((SECONDS + 300))
    until out=$(dpkg "$@" 2>&1); do
        if ! grep -qi 'lock' <<<"$out" || [ "$SECONDS" -ge "$deadline" ]; then
            echo "$out" >&2
            return 1
        fi
        sleep 2
    done
}

# One run of this test on the machine at a time; copies of the suite run side by side.
exec 9>"${TMPDIR:-/tmp}/tickwell-package-test.lock"
flock -w 900 9 || fail "another package test held the lock too long"
# Set while this test's package is installed: a run killed outright leaves it for the next run
# to remove, where a package installed by anyone else is left alone.
mark=/var/tmp/tickwell-package-test.installed
state=$(dpkg-query -W -f='${db:Status-Status}' tickwell 2>/dev/null || true)
if [ -n "$state" ] && [ "$state" != not-installed ]; then
    if [ ! -e "$mark" ]; then
        echo "SKIP: a tickwell package is installed already, and it is not this test's to replace"
        exit 77
    fi
    dpkg_with_retry -r tickwell >/dev/null || fail "could not remove the package an earlier run left"
fi
rm -f "$mark"

work=$(mktemp -d "${TMPDIR:-/tmp}/tickwell-deb.XXXXXX")
installed=0 program_pid='' XVFB_PID=''
cleanup() {
    stop_started
    if [ "$installed" = 1 ]; then
        if dpkg_with_retry -r tickwell >/dev/null; then rm -f "$mark"; else echo "could not remove the package" >&2; fi
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pack" >"$work/cpack.log") ||
    fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/pack/*.deb)
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes"

# Debian's own checks: no error, no warning, and no informational tag that is not overridden
# with its reason in the package (usr/share/lintian/overrides/tickwell).
command -v lintian >/dev/null || fail "lintian is missing (scripts/setup.sh installs it)"
report=$(lintian --display-info --fail-on none "$deb" 2>&1) || fail "lintian did not run: $report"
! grep -Eq '^[EWI]: ' <<<"$report" || fail "lintian: $report"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6multimedia6 libqt6svg6 libc6; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
grep -q 'pulse' <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "the sound server is not recommended"
dpkg-deb -x "$deb" "$work/unpacked"
for file in usr/bin/tickwell "usr/$module" usr/share/tickwell/Langs/de.txt "usr/share/applications/$app_id.desktop" \
    "usr/share/metainfo/$app_id.metainfo.xml" "usr/share/icons/hicolor/48x48/apps/$app_id.png"; do
    [ -s "$work/unpacked/$file" ] || fail "the package lacks /$file"
done
for file in usr/bin/tickwell "usr/$module"; do
    ! readelf -S "$work/unpacked/$file" | grep -q '\.debug_info' || fail "the packed /$file is not stripped"
done

touch "$mark"
installed=1
dpkg_with_retry -i "$deb" >/dev/null
[ -x /usr/bin/tickwell ] || fail "dpkg -i left no /usr/bin/tickwell"

start_xvfb "$work"
mkdir -p "$work/home" "$work/config" "$work/run"
chmod 700 "$work/run"
cd "$work/home"
env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
    /usr/bin/tickwell -START 2>"$work/stderr" &
program_pid=$!
# Running shows in the caption: the elapsed time before the name.
running() { xdotool search --all --onlyvisible --pid "$program_pid" --name '^[0-9].* - Tickwell' >/dev/null 2>&1; }
wait_until 30 running || fail "the packaged program did not show a running stopwatch: $(cat "$work/stderr")"
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=''
[ "$status" -eq 0 ] || fail "SIGTERM ended the packaged program with status $status"
grep -q '^IsStopped=0' "$work/config/tickwell/Data.ini" 2>/dev/null ||
    fail "the running state was not saved in the config folder"
[ ! -e /usr/bin/Data.ini ] || fail "the packaged program wrote Data.ini into /usr/bin"

dpkg_with_retry -r tickwell >/dev/null
installed=0
rm -f "$mark"
[ ! -e /usr/bin/tickwell ] || fail "dpkg -r left /usr/bin/tickwell behind"
echo "the package installs, runs, saves per user and removes cleanly"
