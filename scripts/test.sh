#!/usr/bin/env bash
# Builds and runs every test: the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# the threaded tests (label "tsan") under ThreadSanitizer, and each libFuzzer target for a short
# bounded time. Fails on any test failure or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="$(nproc)"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

echo "== ASan/UBSan build"
cmake -S . -B build/asan -G Ninja -DGAMEHOST_SANITIZE=address,undefined -DGAMEHOST_CHECKPOINTS=ON >/dev/null
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan -j "$jobs" --output-on-failure --no-tests=error -LE fuzz

echo "== ThreadSanitizer build"
cmake -S . -B build/tsan -G Ninja -DGAMEHOST_SANITIZE=thread -DGAMEHOST_CHECKPOINTS=ON >/dev/null
cmake --build build/tsan -j "$jobs"
# TSan's runtime cannot map its shadow under the kernel's widest address randomisation.
setarch "$(uname -m)" -R ctest --test-dir build/tsan -j "$jobs" --output-on-failure -L tsan

echo "== libFuzzer build"
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DGAMEHOST_FUZZ=ON -DGAMEHOST_CHECKPOINTS=ON >/dev/null
cmake --build build/fuzz -j "$jobs"
ctest --test-dir build/fuzz -j "$jobs" --output-on-failure -L fuzz
