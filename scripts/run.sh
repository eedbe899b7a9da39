#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Quillmere (and its back end) and starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
exec "$here/build/src/shell/quillmere" "$@"
