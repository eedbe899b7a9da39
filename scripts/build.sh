#!/usr/bin/env bash
# Builds what scripts/run.sh starts, in Release, into build/: the app
# (build/src/shell/quillmere) and the back-end server (build/src/backend/quillmere-backend).
# scripts/test.sh builds the same, to check it for warnings and run the README's commands.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_BUILD_BENCH=OFF
cmake --build "$here/build" --target quillmere quillmere-backend
