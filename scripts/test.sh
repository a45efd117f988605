#!/usr/bin/env bash
# Builds everything (native tests, both Windows builds) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh native windows tests
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure --no-tests=error --timeout 1500 "$@"
