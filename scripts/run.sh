#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no benchmarks) and runs it with
# any switches given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
TICKWELL_TESTS=OFF TICKWELL_BENCH=OFF scripts/build.sh
exec build/tickwell "$@"
