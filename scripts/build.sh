#!/usr/bin/env bash
# Builds what scripts/run.sh starts, in Release, into build/: the app
# (build/src/shell/quillmere) and the back-end server (build/src/backend/quillmere-backend).
# A compiler warning is printed and the build goes on. CC and CXX choose the compiler of a
# new build/ (GCC or Clang). scripts/test.sh builds every target in the same tree, stopping
# at any warning; the options here set the tree back to a user's build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_BUILD_BENCH=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF
cmake --build "$here/build" --target quillmere quillmere-backend
