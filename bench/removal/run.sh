#!/usr/bin/env bash
# Times the removal of a generated product of 10,000 files in 200 folders in a
# Wine prefix: the engine's run with the real Win32 adapters (fixed pauses
# skipped), a bare DeleteFileW/RemoveDirectoryW loop over the same tree, and an
# NSIS uninstaller (one Delete per file, one RMDir per folder, run as
# "Uninstall.exe /S _?=DIR" so that it works in place and is waited for), and
# the whole program, "uninst.exe DESC -F", as a process of its own: its wall
# time less the fixed pauses its run takes by design. The four alternate within
# every round; the driver prints each time and the medians.
# Usage: bench/removal/run.sh [ROUNDS]        (default 5)
#   BUILD      the win64 build folder (default: build/win64 in the source tree)
#   WINE_ROOT  the Wine prefixes (default: $BUILD/wine); the cp936 one is used
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD:-$src/build/win64}"
rounds="${1:-5}"

"$src/scripts/deps.sh" bench

[ -f "$build/CMakeCache.txt" ] || cmake -S "$src" --preset win64 -B "$build" >/dev/null
cmake --build "$build" -j2 --target removal_bench >/dev/null

. "$src/scripts/wine-env.sh"
wine_env_start "${WINE_ROOT:-$build/wine}"
work="$(mktemp -d)"
trap 'wine_env_stop; rm -rf "$work"' EXIT
export WINEPREFIX="$WINE_ROOT/cp936" $(wine_locale_env cp936)
run() { "$src/scripts/wine-run" "$@"; }
winpath() { echo "Z:$1" | tr / '\\'; }

bench="$build/bench/removal/removal_bench.exe"
run "$bench" nsi > "$work/bench.nsi"
makensis -V1 "$work/bench.nsi" >/dev/null
(cd "$work" && run "$work/Installer.exe")   # writes Uninstall.exe next to itself
[ -f "$work/Uninstall.exe" ] || { echo "the NSIS uninstaller was not written" >&2; exit 1; }

run "$bench" run "$rounds" 'C:\vorix-removal-bench' "$(winpath "$work/Uninstall.exe")" \
  "$(winpath "$build/uninstaller/uninst.exe")"
