#!/usr/bin/env bash
# How long the wizard's window leaves a message unanswered while it removes a
# product: "uninst.exe DESC -F" on a generated product, with the run's pauses
# (1.5 s for this product), its window sent WM_NULL from another process
# every INTERVAL ms with SendMessageTimeout, each answer timed, and the
# progress bar's position read with each one. Prints the longest answer, how
# many took over 100 ms, and how many positions of the bar were seen.
# Usage: bench/removal/latency.sh [FILES [INTERVAL_MS]]   (default 3000 20)
#   BUILD      the win64 build folder (default: build/win64 in the source tree)
#   WINE_ROOT  the Wine prefixes (default: $BUILD/wine); the cp936 one is used
#   UNINST     the program to measure (default: the build's uninst.exe)
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD:-$src/build/win64}"
files="${1:-3000}"
interval="${2:-20}"

"$src/scripts/deps.sh" bench

[ -f "$build/CMakeCache.txt" ] || cmake -S "$src" --preset win64 -B "$build" >/dev/null
cmake --build "$build" -j2 --target removal_bench >/dev/null

. "$src/scripts/wine-env.sh"
wine_env_start "${WINE_ROOT:-$build/wine}"
trap 'wine_env_stop' EXIT
export WINEPREFIX="$WINE_ROOT/cp936" $(wine_locale_env cp936)
"$src/scripts/wine-run" "$build/bench/removal/removal_bench.exe" latency 'C:\vorix-latency-bench' "$files" \
  "$(wine_winpath "${UNINST:-$build/uninstaller/uninst.exe}")" "$interval"
