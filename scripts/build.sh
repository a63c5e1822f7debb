#!/usr/bin/env bash
# Configures and builds Veridan.
#
#   bash scripts/build.sh [TARGET...]
#
# With no TARGET everything is built (the programs, every test and
# benchmark); with targets only those and what they need (scripts/run.sh
# builds just `veridan` and `veridan-cli`). VERIDAN_SANITIZE=1 builds with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ instead of
# build/; VERIDAN_CORE_ONLY=1 builds only what needs no Qt (the pure
# libraries, their tests and veridan-cli) in build-core/. Prints the build
# folder on its last line.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${VERIDAN_CORE_ONLY:-0}" = "1" ]; then
  dir="$root/build-core"; extra=(-DVERIDAN_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
elif [ "${VERIDAN_SANITIZE:-0}" = "1" ]; then
  dir="$root/build-asan"; extra=(-DVERIDAN_SANITIZE=ON -DVERIDAN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
else
  dir="$root/build"; extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S "$root" -B "$dir" "${extra[@]}" >&2
targets=()
if [ $# -gt 0 ]; then targets=(--target "$@"); fi
cmake --build "$dir" -j "$(nproc)" ${targets[@]+"${targets[@]}"} >&2
echo "$dir"
