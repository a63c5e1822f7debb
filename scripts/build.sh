#!/usr/bin/env bash
# Configures and builds Veridan. VERIDAN_SANITIZE=1 builds with AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/ instead of build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${VERIDAN_SANITIZE:-0}" = "1" ]; then
  dir="$root/build-asan"; extra=(-DVERIDAN_SANITIZE=ON -DVERIDAN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
else
  dir="$root/build"; extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S "$root" -B "$dir" "${extra[@]}" >&2
cmake --build "$dir" -j "$(nproc)" >&2
echo "$dir"
