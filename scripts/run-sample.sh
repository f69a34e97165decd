#!/usr/bin/env bash
# The main job on the bundled sample product: builds desctool and shows what the
# sample description holds.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build_root="${BUILD_ROOT:-$src/build}"
"$src/scripts/deps.sh" build
cmake -S "$src" --preset native -B "$build_root/native" >/dev/null
cmake --build "$build_root/native" -j "$(nproc)" --target desctool
sample="$build_root/native/sample/SampleLedger.desc"
mkdir -p "$(dirname "$sample")"
"$build_root/native/tools/desctool/desctool" pack "$src/tools/sample/SampleLedger.xml" "$sample"
"$build_root/native/tools/desctool/desctool" info "$sample"
echo
"$build_root/native/tools/desctool/desctool" dump "$sample" --utf8
