#!/usr/bin/env bash
# Installs what is missing, builds and starts vortel (COM1 on the built-in virtual modem).
# The build is quiet: its log is shown only when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
mkdir -p build
log=build/run-build.log
if ! tools/build.sh build >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed (log above, also in $log)" >&2
  exit 1
fi
exec build/bin/vortel "$@"
