#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds with warnings as errors and runs
# every test; then builds once more with the address and undefined-behaviour sanitizers and
# runs every test again. TICKWELL_QUICK=1 skips the sanitizer pass.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/format.sh --check
export QT_QPA_PLATFORM=offscreen

TICKWELL_WERROR=ON scripts/build.sh
(cd build && ctest --output-on-failure -j "$(nproc)" --timeout 300)

if [ "${TICKWELL_QUICK:-0}" != 1 ]; then
    echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    BUILD_DIR=build-sanitize BUILD_TYPE=Debug TICKWELL_WERROR=ON TICKWELL_SANITIZE=ON TICKWELL_BENCH=OFF \
        scripts/build.sh
    # verify_asan_link_order=0: the autumn-hour test preloads libfaketime ahead of the runtime.
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0:verify_asan_link_order=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    (cd build-sanitize && ctest --output-on-failure -j "$(nproc)" --timeout 600)
fi
