#!/usr/bin/env bash
# Installs what building and testing need on Debian 12; does nothing when all is there.
set -euo pipefail
pkgs=(cmake ninja-build g++ qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-tools-dev
      qt6-tools-dev-tools qt6-l10n-tools libgl-dev ccache clang-format libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xdotool x11-xserver-utils xclip imagemagick xdg-utils chromium fonts-dejavu-core fonts-noto-cjk
      lintian weston xwayland qt6-wayland
      desktop-file-utils appstream dpkg-dev faketime python3-xlib
      python3-pyatspi at-spi2-core qt6-translations-l10n)
# The session bus (remote control tests), gdbus, and strace (the store's sync order).
pkgs+=(dbus libglib2.0-bin strace)
# The comparison program of bench/mainwin/cpu_vs_kronometer.sh brings a desktop library stack
# that building and testing do not need: only with TICKWELL_BENCH_PACKAGES=1.
if [ "${TICKWELL_BENCH_PACKAGES:-0}" = 1 ]; then pkgs+=(kronometer dbus); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  # Others may be installing on this machine: wait for dpkg's lock instead of failing.
  $sudo_cmd apt-get update -qq -o DPkg::Lock::Timeout=300
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends \
      -o DPkg::Lock::Timeout=300 "${missing[@]}"
fi
