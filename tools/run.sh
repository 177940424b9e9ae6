#!/usr/bin/env bash
# Installs what is missing, builds and starts vortel (COM1 on the built-in virtual modem).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh build
exec build/bin/vortel "$@"
