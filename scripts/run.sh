#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Quillmere and starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_BUILD_BENCH=OFF
cmake --build "$here/build" --target quillmere
exec "$here/build/src/shell/quillmere" "$@"
