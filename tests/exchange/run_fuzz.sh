#!/usr/bin/env bash
# Builds the setbuild fuzz target with clang (libFuzzer, ASan, UBSan) in a temporary folder
# and runs it from the seed corpus for a fixed time. The main build uses g++, so this one
# compiles the few core sources the reader needs on its own.
# Usage: run_fuzz.sh [SECONDS] [ARTIFACT_DIR]
set -euo pipefail
seconds="${1:-20}"
artifacts="${2:-$PWD}"
here="$(cd "$(dirname "$0")" && pwd)"
src="$(cd "$here/../../src" && pwd)"

cxx="$(command -v clang++ || true)"
if [ -z "$cxx" ]; then
  echo "clang++ is not installed (scripts/setup.sh installs it); skipping the fuzz run"
  exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The handler table deduces one std::array from some 270 rows, past clang's default nesting
# limit of 256 for the fold expression that deduction expands to.
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
  -fno-sanitize-recover=undefined -fbracket-depth=1024 -I"$src")
# The reader takes its ranges and keys from the handler table, the sub-stat editor and the pickers.
sources=("$src"/state/*.cpp "$src"/exchange/buildmembers.cpp "$src"/exchange/buildreader.cpp
  "$src"/exchange/buildrecord.cpp "$src"/controls/handlertable.cpp "$src"/controls/substateditor.cpp
  "$src"/controls/pickers.cpp "$here/fuzz_setbuild.cpp")

printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -I{} sh -c "\"$cxx\" ${flags[*]} -c \"{}\" -o \"$work/\$(basename \"{}\" .cpp).o\""
"$cxx" -fsanitize=fuzzer,address,undefined "$work"/*.o -o "$work/fuzz_setbuild"

mkdir -p "$work/corpus" "$artifacts"
# New inputs go to the temporary corpus; the seeds in the repository are only read.
"$work/fuzz_setbuild" "$work/corpus" "$here/fuzz_corpus" -dict="$here/fuzz_setbuild.dict" \
  -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/setbuild-"
