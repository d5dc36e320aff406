#!/usr/bin/env bash
# Configures and builds into build/ (program at build/tickwell).
#   BUILD_DIR (build), BUILD_TYPE (RelWithDebInfo), TICKWELL_WERROR (OFF), TICKWELL_SANITIZE (OFF),
#   TICKWELL_TESTS (ON), TICKWELL_BENCH (ON) choose another build; both OFF build only the program
#   and what installing it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then
    # Paths below the checkout are hashed relative to it, so other checkouts share the cache.
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "${BUILD_DIR:-build}" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DTICKWELL_WERROR="${TICKWELL_WERROR:-OFF}" -DTICKWELL_SANITIZE="${TICKWELL_SANITIZE:-OFF}" \
    -DTICKWELL_TESTS="${TICKWELL_TESTS:-ON}" -DTICKWELL_BENCH="${TICKWELL_BENCH:-ON}" \
    "${launcher[@]}" >/dev/null
cmake --build "${BUILD_DIR:-build}" -j "$(nproc)"
