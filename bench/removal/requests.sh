#!/usr/bin/env bash
# Counts the requests that a removal of the benchmark's product asks of the
# wineserver, from the server's own trace (wineserver -f -p -d1, which writes
# each request as "id: name( fields )" and its reply as "id: name() = ..."):
# the whole program ("uninst.exe DESC -F") and the bare DeleteFileW /
# RemoveDirectoryW loop as a process (bare_removal.exe), at each size and for
# both orders of the file table (each folder's files together, and rows that
# alternate between the folders). removal_bench marks each removal in the
# trace; the requests of every process between the marks are counted, the
# replies not. Prints the counts, the requests per file (the slope between
# the first two sizes), and the slope of every request that has one.
# Usage: bench/removal/requests.sh [SIZES]   (default 1000,5000)
#   BUILD      the win64 build folder (default: build/win64 in the source tree)
#   WINE_ROOT  the Wine prefixes (default: $BUILD/wine); a copy of its cp936
#              template is made for the traced server, which is then removed
#   UNINST     the program to count (default: the build's uninst.exe), so
#              that two builds can be compared
#   TRACE      keep the server's trace in this file
# Unlike the times, the counts hardly vary from run to run: under Wine each
# request is a round trip to the one server process, which is what a removal
# costs there, and on Windows each is a system call.
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD:-$src/build/win64}"
sizes="${1:-1000,5000}"

"$src/scripts/deps.sh" bench

[ -f "$build/CMakeCache.txt" ] || cmake -S "$src" --preset win64 -B "$build" >/dev/null
cmake --build "$build" -j2 --target removal_bench bare_removal >/dev/null

. "$src/scripts/wine-env.sh"
WINE_ROOT="${WINE_ROOT:-$build/wine}"
wine_template "$WINE_ROOT" cp936
work="$(mktemp -d)"
prefix="$work/cp936"
server=""
stop() {
  [ -z "$server" ] || { WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; wait "$server" || true; }
  server=""
}
trap 'stop; [ -n "${WINE_XVFB_PID:-}" ] && kill "$WINE_XVFB_PID" 2>/dev/null; rm -rf "$work"' EXIT
wine_display
wine_prefix_copy "$WINE_ROOT/template/cp936" "$prefix"
export WINEPREFIX="$prefix" $(wine_locale_env cp936) WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
/usr/lib/wine/wineserver -f -p -d1 2>"$work/trace" &
server=$!

"$src/scripts/wine-run" "$build/bench/removal/removal_bench.exe" requests 'C:\vorix-removal-bench' "$sizes" \
  "$(wine_winpath "${UNINST:-$build/uninstaller/uninst.exe}")" "$(wine_winpath "$build/bench/removal/bare_removal.exe")"
stop
[ -z "${TRACE:-}" ] || cp "$work/trace" "$TRACE"

awk -v sizes="$sizes" '
  BEGIN { n = split(sizes, size, ",") }
  /name=L"removal_bench_requests:/ {
    match($0, /removal_bench_requests:[^"]*/)
    split(substr($0, RSTART, RLENGTH), f, ":")
    label = f[5] == "start" ? f[2] " " f[3] : ""
    count = f[4]
    if (label != "" && !(label in seen)) { seen[label]; order[++labels] = label }
    next
  }
  label != "" && /^[0-9a-f]+: [a-z_]+\( / {
    name = $2; sub(/\(.*/, "", name)
    total[label, count]++
    byName[label, count, name]++
    names[name]
  }
  END {
    printf "requests to the wineserver, from its trace\n  %-6s %-11s", "method", "order"
    for (i = 1; i <= n; i++) printf "  %6d files", size[i]
    printf "   per file\n"
    for (l = 1; l <= labels; l++) {
      split(order[l], m, " ")
      printf "  %-6s %-11s", m[1], m[2]
      for (i = 1; i <= n; i++) printf "  %12d", total[order[l], size[i]]
      if (n > 1) printf "   %8.2f", (total[order[l], size[2]] - total[order[l], size[1]]) / (size[2] - size[1])
      printf "\n"
    }
    if (n < 2) exit
    printf "\nper file, by request (those of 0.02 a file or more):\n"
    for (l = 1; l <= labels; l++) {
      line = ""
      for (name in names) {
        slope = (byName[order[l], size[2], name] - byName[order[l], size[1], name]) / (size[2] - size[1])
        if (slope >= 0.02 || slope <= -0.02) line = line sprintf("  %s %.2f", name, slope)
      }
      printf "  %-18s%s\n", order[l], line
    }
  }' "$work/trace"
