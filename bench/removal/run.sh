#!/usr/bin/env bash
# Times the removal of a generated product in a Wine prefix, at each of the
# given sizes: the engine's run with the real Win32 adapters (fixed pauses
# skipped), a bare DeleteFileW/RemoveDirectoryW loop over the same tree, in
# the driver's process and as a process of its own (bare_removal.exe, started
# like uninst.exe), the same bare loop as a process with as many threads as
# the engine has workers (the floor of a parallel removal), an NSIS uninstaller (one Delete per file, one RMDir per
# folder, run as "Uninstall.exe /S _?=DIR" so that it works in place and is
# waited for), and the whole program, "uninst.exe DESC -F", as a process of
# its own: its wall time less the fixed pauses its run takes by design. The
# methods alternate within every round; the driver prints each time, the
# medians, each method's cost per file (the slope between the first two
# sizes) and fixed cost, and the longest time between two steps of the bar.
# Usage: bench/removal/run.sh [ROUNDS [SIZES]]   (default 5 1000,10000)
#   BUILD      the win64 build folder (default: build/win64 in the source tree)
#   WINE_ROOT  the Wine prefixes (default: $BUILD/wine); the cp936 one is used
#   NSIS=0     leaves NSIS out
#   ORDER      the order of the product's file table: grouped (each
#              folder's files together, the default) or alternating (row i in
#              folder i mod F); every method removes the files in that order
#   WORKERS    the workers of the engine in the driver's process and the
#              threads of the parallel bare loop (default: the engine's own
#              choice for this machine; uninst.exe always makes its own)
#   BENCH_DIR  a Unix folder to lay the product out in (default: C:\ of the
#              prefix). A tmpfs there (/dev/shm) takes the disk's own cost of
#              a deletion, the same for every method, out of the figures: on
#              a disk with online discard that alone is over a millisecond a
#              file and hides what the methods themselves cost.
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD:-$src/build/win64}"
rounds="${1:-5}"
sizes="${2:-1000,10000}"

"$src/scripts/deps.sh" bench

[ -f "$build/CMakeCache.txt" ] || cmake -S "$src" --preset win64 -B "$build" >/dev/null
cmake --build "$build" -j2 --target removal_bench bare_removal >/dev/null

. "$src/scripts/wine-env.sh"
wine_env_start "${WINE_ROOT:-$build/wine}"
work="$(mktemp -d)"
trap 'wine_env_stop; rm -rf "$work"' EXIT
export WINEPREFIX="$WINE_ROOT/cp936" $(wine_locale_env cp936)
run() { "$src/scripts/wine-run" "$@"; }

bench="$build/bench/removal/removal_bench.exe"
nsis=-
if [ "${NSIS:-1}" != 0 ]; then
  nsis="$(wine_winpath "$work/nsis")"
  for size in ${sizes//,/ }; do   # one uninstaller per size, NSIS_FOLDER\SIZE\Uninstall.exe
    mkdir -p "$work/nsis/$size"
    run "$bench" nsi "$size" > "$work/nsis/$size/bench.nsi"
    makensis -V1 "$work/nsis/$size/bench.nsi" >/dev/null
    (cd "$work/nsis/$size" && run "$work/nsis/$size/Installer.exe")   # writes Uninstall.exe next to itself
    [ -f "$work/nsis/$size/Uninstall.exe" ] || { echo "the NSIS uninstaller was not written" >&2; exit 1; }
  done
fi

folder='C:\vorix-removal-bench'
if [ -n "${BENCH_DIR:-}" ]; then
  # The driver writes the descriptions beside the product's folder: a folder that is not there fails its first run.
  mkdir -p "$BENCH_DIR"
  folder="$(wine_winpath "$BENCH_DIR")\vorix-removal-bench"
fi
run "$bench" run "$rounds" "$folder" "$sizes" "$nsis" \
  "$(wine_winpath "$build/uninstaller/uninst.exe")" "$(wine_winpath "$build/bench/removal/bare_removal.exe")"
