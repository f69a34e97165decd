#!/usr/bin/env bash
# Builds the three presets and runs every test: native first, then the Windows
# tests under Wine, side by side, each in a prefix, wineserver and Xvfb display
# of its own (scripts/wine-test).
# Usage: scripts/test.sh [native] [win64] [win32]    (default: all three)
# BUILD_ROOT chooses the build folder (default: build/ in the source tree).
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build_root="${BUILD_ROOT:-$src/build}"
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native win32 win64)

"$src/scripts/deps.sh" test

has() { local p; for p in "${presets[@]}"; do [ "$p" = "$1" ] && return 0; done; return 1; }

# The i686 build is the shipped program alone: 32-bit programs cannot run
# here, so its test programs would only be compiled.
build() {
  local targets=()
  [ "$1" = win32 ] && targets=(--target uninst)
  cmake -S "$src" --preset "$1" -B "$build_root/$1" -DWINE_ROOT="$build_root/wine" >/dev/null
  cmake --build "$build_root/$1" -j "$(nproc)" "${targets[@]}"
}

for p in native win32 win64; do has "$p" && build "$p"; done

status=0
if has native; then
  ctest --test-dir "$build_root/native" --output-on-failure --no-tests=error -j "$(nproc)" || status=1
fi
# The Windows tests spend most of their time waiting for Wine and for the
# product's own pauses, not computing: twice as many at once as there are CPUs.
if has win64; then
  ctest --test-dir "$build_root/win64" --output-on-failure --no-tests=error -j "$(($(nproc) * 2))" || status=1
fi
exit $status
