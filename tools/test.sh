#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built, once more with
# AddressSanitizer and UndefinedBehaviorSanitizer. The layers' include rules are checked first.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/check_layers.sh
jobs=$(nproc)
tools/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")
tools/build.sh build-asan -DVORTEL_SANITIZE=ON -DVORTEL_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs")
