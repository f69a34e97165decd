#!/usr/bin/env bash
# The wizard on the keyboard alone: real key presses (xdotool, into the test's
# Xvfb display, the wizard's X window focused first) into the real uninst.exe,
# started as a process of its own on the sample product while the product's
# program runs.
#   1. Escape on the ready page closes the window without a run (1602).
#   2. Tab, then Enter: the focus moves to "取消", which Enter presses (1602).
#   3. A double click on "卸载" makes one run: one box, whose "取消", clicked,
#      takes the page back to ready; Escape then closes it (1602).
#   4. Enter starts the run, and the box names the running program. Escape
#      takes the box's "取消": the page is ready again, the focus back on
#      "卸载". Enter starts again and shows the box again; Enter takes its
#      focused button, "确定": the run goes to its end and the window closes (0).
#   wizard_keys.sh BUILD_ROOT WIN64_BUILD
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
out="$1/wizard_keys"
build="$2"
: "${DISPLAY:?the key test needs the test display (DISPLAY)}"
: "${WINE_ROOT:?the key test needs WINE_ROOT}"
. "$src/scripts/wine-env.sh"
. "$src/scripts/sample-product.sh"

# A prefix of its own: the sample's folders and keys stay out of the lane's.
rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
build="$(cd "$build" && pwd)"
# The uninstaller writes its self-removal batch to the current directory.
cd "$out"
trap 'WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true' EXIT
sample_prefix "$WINE_ROOT/template/cp936"
sample_install "$out/pack.log"
PROBE_SLEEP_MS=120000 wine 'C:\Program Files\Sample Ledger\Ledger\bin\ledger.exe' >/dev/null 2>&1 &

title="Sample Ledger 卸载"
fail=0
ok() { echo "ok: $*"; }
failed() { echo "FAILED: $*" >&2; fail=1; }

# Starts the wizard and focuses its X window once its page is drawn.
start() {
  local empty
  empty="$(wine_screen)"
  wine 'C:\Program Files\Sample Ledger\uninst.exe' 'C:\Program Files\Sample Ledger\SampleLedger.desc' \
    >>"$out/uninst.log" 2>&1 &
  uninst=$!
  wizard="$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)"
  wine_settled "$uninst" "$empty"
  xdotool windowfocus --sync "$wizard"
}
# The exit code of the wizard, at most 60 s on; Wine hands it on modulo 256.
ended() {
  local i
  for i in $(seq 600); do kill -0 "$uninst" 2>/dev/null || break; sleep 0.1; done
  status=0
  wait "$uninst" || status=$?
}
# The box: a shown window of the program without a title.
box_shown() {
  local w
  for w in $(xdotool search --onlyvisible --classname '^uninst\.exe$' 2>/dev/null); do
    [ -n "$(xdotool getwindowname "$w" 2>/dev/null)" ] || return 0
  done
  return 1
}
until_box() {  # shown|gone
  local i
  for i in $(seq 200); do
    if box_shown; then [ "$1" = shown ] && return 0; else [ "$1" = gone ] && return 0; fi
    sleep 0.1
  done
  return 1
}

start
xdotool key Escape
ended
if [ "$status" = $((1602 % 256)) ]; then ok "Escape on the ready page closes without a run"; else failed "Escape: exit $status"; fi

start
xdotool key Tab
xdotool key Return
ended
if [ "$status" = $((1602 % 256)) ]; then ok "Tab, then Enter, presses 取消"; else failed "Tab, Enter: exit $status"; fi

# A double click on "卸载", then "取消" of the box by the mouse: one run, one
# box; the page is ready again and Escape closes it as before any run. The
# places are the design's: "卸载" at 357,334 of the window, the box in the
# middle of the 1024 x 768 screen with its "取消" at 553,444.
start
eval "$(xdotool getwindowgeometry --shell "$wizard")"
xdotool mousemove $((X + 357)) $((Y + 334)) click --repeat 2 --delay 30 1
if until_box shown; then ok "a double click on 卸载: the box"; else failed "double click: no box"; fi
xdotool mousemove 553 444 click 1
if until_box gone; then ok "the box's 取消 clicked"; else failed "the box stays after its 取消"; fi
sleep 1
if box_shown; then failed "a second run showed the box again"; else ok "one run"; fi
xdotool windowfocus --sync "$wizard"
xdotool key Escape
ended
if [ "$status" = $((1602 % 256)) ]; then ok "the window closes after the run went back"; else failed "after the box: exit $status"; fi

start
xdotool key Return
if until_box shown; then ok "Enter starts the run: the box names the running program"; else failed "Enter: no box"; fi
wine_shot "$out/box.png"
xdotool key Escape
if until_box gone; then ok "Escape takes the box's 取消"; else failed "Escape: the box stays"; fi
sleep 0.5
xdotool key Return
if until_box shown; then ok "the page is ready again: Enter shows the box again"; else failed "no box after Enter on the page again"; fi
xdotool key Return
ended
if [ "$status" = 0 ]; then ok "Enter takes the box's 确定: the run ends, the window closes"; else failed "the run: exit $status"; fi
if [ -e "$app/Ledger/bin/ledger.exe" ]; then failed "the product's program stayed"; else ok "the product is removed"; fi
exit $fail
