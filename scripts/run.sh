#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program with any switches given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/tickwell "$@"
