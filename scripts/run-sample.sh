#!/usr/bin/env bash
# The main job: installs the bundled sample product (tools/sample) into a
# fresh Wine prefix, with its registry keys, files, shortcuts, a file of the
# user's own and its program running, then starts uninst.exe on it, presses
# "卸载" and reports what was removed, what stayed and that the uninstaller
# removed itself. Then it installs the product again and removes it the way a
# deployment tool does, "-Q" with a log, and prints the exit code and the
# log's first and last lines. Screenshots of the window go to BUILD_ROOT/sample/.
# The window shows on DISPLAY when there is one, else on a private Xvfb.
#   scripts/run-sample.sh [--built WIN64_BUILD]
# --built takes the programs of that win64 build as they are and builds
# nothing (the test's way: the build has made them).
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build_root="${BUILD_ROOT:-$src/build}"
wine_root="${WINE_ROOT:-$build_root/wine}"
out="$build_root/sample"

if [ "${1:-}" = --built ]; then
  build="$2"
else
  build="$build_root/win64"
  "$src/scripts/deps.sh" sample
  cmake -S "$src" --preset win64 -B "$build" -DWINE_ROOT="$wine_root" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target uninst desctool sampleprogram samplepress >/dev/null
fi

. "$src/scripts/wine-env.sh"
rm -rf "$out"
mkdir -p "$out" "$wine_root"
# The uninstallers write their self-removal batch to the current directory:
# the sample's folder, with every other path made absolute first.
out="$(cd "$out" && pwd)"
build="$(cd "$build" && pwd)"
wine_root="$(cd "$wine_root" && pwd)"
cd "$out"
wine_locales "$wine_root"
. "$src/scripts/sample-product.sh"

cleanup() {
  WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  if [ -n "${WINE_XVFB_PID:-}" ]; then kill "$WINE_XVFB_PID" 2>/dev/null || true; fi
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || ! xwd -root -silent >/dev/null 2>&1; then
  wine_display
  echo "display: a private Xvfb ($DISPLAY)"
else
  echo "display: $DISPLAY"
fi

echo "Making a fresh Wine prefix (code page 936)..."
wine_template "$wine_root" cp936
sample_prefix "$wine_root/template/cp936"

echo "Installing the sample product..."
sample_install "$out/pack.log"
# The product's program running with a document open in its window, which it
# saves when it is asked to close; the uninstall command (the agent) reports
# to a file.
PROBE_WINDOW="sample.mdb - Ledger" PROBE_SAVED='C:\Sample\saved.txt' \
  wine 'C:\Program Files\Sample Ledger\Ledger\bin\ledger.exe' >/dev/null 2>&1 &
ledger=$!
export PROBE_REPORT='C:\Sample\agent-report.txt'

echo "Starting uninst.exe..."
wine 'C:\Program Files\Sample Ledger\uninst.exe' 'C:\Program Files\Sample Ledger\SampleLedger.desc' >"$out/uninst.log" 2>&1 &
uninst=$!
title="Sample Ledger 卸载"
# The window alone, cut out of the screen where the X server has it.
shot() {
  local geometry
  geometry="$(xwininfo -name "$title" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /Width:/{w=$NF} /Height:/{h=$NF} END{printf "%dx%d+%d+%d", w, h, x, y}')"
  wine_shot "$1" "$geometry"
  echo "screenshot: $1 (the window, $geometry of the screen)"
}
for i in $(seq 100); do xwininfo -root -tree 2>/dev/null | grep -q "\"$title\"" && break; sleep 0.1; done
sleep 1
shot "$out/1-ready.png"
before="$(wine_screen)"
wine "$build/tools/sample/samplepress.exe" "$title" "卸载" >/dev/null 2>&1 || { echo "error: no 卸载 button to press" >&2; exit 1; }
# The ledger program runs: the wizard names it in its box and waits for the
# answer, so the screen settles with the box on it.
wine_settled "$uninst" "$before"
shot "$out/2-box.png"
wine "$build/tools/sample/samplepress.exe" "" "确定" >/dev/null 2>&1 || { echo "error: no box naming the running program" >&2; exit 1; }
sleep 0.7
shot "$out/3-running.png"
# After the box the keyboard stays with the wizard, not with the document.
if [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1)" ]; then
  echo "  after the box the wizard has the keyboard"
else
  echo "  after the box the keyboard went to another window"
fi
wait "$uninst" || true
for i in $(seq 100); do [ -e "$app/uninst.exe" ] || [ -e "$app/SampleLedger.desc" ] || break; sleep 0.1; done

echo
echo "What the uninstaller did:"
report() {  # label path
  if [ -e "$2" ]; then printf '  stayed   %s\n' "$1"; else printf '  removed  %s\n' "$1"; fi
}
report "ledger.exe (the running program)" "$app/Ledger/bin/ledger.exe"
report "sample.mdb" "$app/Ledger/Data/sample.mdb"
report "folder Ledger\\bin" "$app/Ledger/bin"
report "shared agent.exe (last product of the suite)" "$shared/agent.exe"
report "start-menu shortcut and folder" "$programs/Ledger"
report "desktop shortcut" "$desktop/Ledger.LNK"
report "uninstall shortcut" "$programs/Uninstall Sample Ledger.LNK"
for key in "HKLM\\Software\\Vorix\\Install\\$code" "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code"; do
  if wine reg query "$key" >/dev/null 2>&1; then echo "  stayed   registry key $key"; else echo "  removed  registry key $key"; fi
done
if kill -0 "$ledger" 2>/dev/null; then echo "  the ledger program is still running"; else echo "  the running ledger program was closed"; fi
if [ -s "$c/Sample/saved.txt" ]; then echo "  it saved its document (sample.mdb) as it was asked to close"; fi
if [ -s "$c/Sample/agent-report.txt" ]; then echo "  the uninstall command ran: agent.exe -remove"; fi
report "notes.txt, the user's own file (kept on purpose)" "$app/Ledger/Data/notes.txt"
if [ -e "$app/uninst.exe" ] || [ -e "$app/SampleLedger.desc" ]; then
  echo "  the uninstaller did NOT remove itself"
  exit 1
fi
echo "  the uninstaller removed itself (uninst.exe, SampleLedger.desc and its batch)"

echo
echo "Installing the sample product again, for a quiet removal as a deployment tool runs it..."
sample_install "$out/pack.log"
echo "Running: uninst.exe SampleLedger.desc -Q /LOG=C:\\Sample\\uninstall.log"
status=0
wine 'C:\Program Files\Sample Ledger\uninst.exe' 'C:\Program Files\Sample Ledger\SampleLedger.desc' -Q \
  '/LOG=C:\Sample\uninstall.log' >"$out/quiet.log" 2>&1 || status=$?
for i in $(seq 100); do [ -e "$app/uninst.exe" ] || [ -e "$app/SampleLedger.desc" ] || break; sleep 0.1; done
# A Unix parent sees the exit code modulo 256; the log's last line has it whole.
echo "  exit code: $status"
log="$c/Sample/uninstall.log"
echo "  the log, $(wc -l <"$log") lines; its first and last lines:"
head -n 3 "$log" | sed 's/^/    | /'
echo "    | ..."
tail -n 4 "$log" | sed 's/^/    | /'
report "ledger.exe" "$app/Ledger/bin/ledger.exe"
report "notes.txt, the user's own file (kept on purpose)" "$app/Ledger/Data/notes.txt"
if wine reg query "HKLM\\Software\\Vorix\\Install\\$code" >/dev/null 2>&1; then echo "  stayed   the registration"; else echo "  removed  the registration"; fi
if [ -e "$app/uninst.exe" ] || [ -e "$app/SampleLedger.desc" ]; then
  echo "  the quiet uninstaller did NOT remove itself"
  exit 1
fi
echo "  the quiet uninstaller removed itself as well"
[ "$status" = 0 ] || exit 1
