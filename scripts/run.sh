#!/usr/bin/env bash
# Installs what is missing, builds the two programs (veridan and veridan-cli,
# not the tests and benchmarks: scripts/test.sh builds those), and starts the
# desktop program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" veridan veridan-cli > /dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Veridan under a virtual X server (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/app/veridan" "$@"
fi
exec "$root/build/app/veridan" "$@"
