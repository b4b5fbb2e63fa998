#!/usr/bin/env bash
# Builds the program and runs the self-contained demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAMEHOST_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target gamehost
exec build/release/apps/gamehost/gamehost --demo "$@"
