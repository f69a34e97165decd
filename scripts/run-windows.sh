#!/usr/bin/env bash
# Runs one of the built Windows programs in the project's Wine prefix (code
# page 936), on DISPLAY when there is one, else on a private Xvfb that lives
# as long as the program.
#   scripts/run-windows.sh uninst.exe DESCRIPTION [-F]
#   scripts/run-windows.sh desctool.exe plan DESCRIPTION
#   scripts/run-windows.sh gallery.exe
# Arguments that name existing files or folders of this machine are handed
# over as Windows paths (Z:\...). The program comes from BUILD_ROOT/win64
# (default build/win64), built first when missing; the prefix lives in
# BUILD_ROOT/wine/cp936, the one the tests use.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build_root="${BUILD_ROOT:-$src/build}"
build="$build_root/win64"
[ $# -ge 1 ] || { sed -n '2,12s/^# \{0,1\}//p' "$0" >&2; exit 2; }
name="${1%.exe}"
shift

program="$(find "$build" -name "$name.exe" -not -path '*/CMakeFiles/*' 2>/dev/null | head -n 1)"
if [ -z "$program" ]; then
  "$src/scripts/deps.sh" sample
  cmake -S "$src" --preset win64 -B "$build" -DWINE_ROOT="$build_root/wine" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target "$name" >/dev/null
  program="$(find "$build" -name "$name.exe" -not -path '*/CMakeFiles/*' | head -n 1)"
fi

. "$src/scripts/wine-env.sh"
wine_locales "$build_root/wine"
prefix="$build_root/wine/cp936"
wine_prefix "$prefix" cp936
if [ -z "${DISPLAY:-}" ] || ! xwd -root -silent >/dev/null 2>&1; then
  wine_display
  trap 'kill "$WINE_XVFB_PID" 2>/dev/null || true' EXIT
fi

args=()
for a in "$@"; do
  if [[ "$a" == /* ]] && [ -e "$a" ]; then a="Z:${a//\//\\}"; fi
  args+=("$a")
done
status=0
env $(wine_locale_env cp936) WINEPREFIX="$prefix" "$src/scripts/wine-run" "$program" "${args[@]}" || status=$?
exit $status
