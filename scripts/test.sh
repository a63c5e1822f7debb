#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest on Qt's
# offscreen platform. VERIDAN_SANITIZE=1 runs the suite under ASan + UBSan;
# VERIDAN_CORE_ONLY=1 builds and runs only what needs no Qt.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
dir="$(bash "$root/scripts/build.sh" | tail -n 1)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
