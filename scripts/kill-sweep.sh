#!/usr/bin/env bash
# The full kill sweep: every pass of every checkpoint in every scenario (CI kills the platform's
# checkpoints at their first, middle and last pass only). Needs the ASan tree of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cmake --build build/asan --target reliability_kill_sweep_tests
GAMEHOST_SWEEP_FULL=1 build/asan/tests/reliability/reliability_kill_sweep_tests
