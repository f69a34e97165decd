#!/usr/bin/env bash
# The wizard on the keyboard alone: real key presses (xdotool, into the test's
# Xvfb display, the wizard's X window focused first) into the real uninst.exe,
# started as a process of its own on the sample product while the product's
# program runs with a window of its own open (a document, "sample.mdb -
# Ledger"), which Windows would activate if a box went while the wizard was
# still disabled; a screen reader (screen_reader.exe) reads the wizard, its
# box and the run from a process of its own.
#   1. The reader reads every text of the ready page where it is painted;
#      Escape on the ready page closes the window without a run (1602).
#   2. Tab, then Enter: the focus moves to "取消", which Enter presses (1602).
#   3. Under high contrast, with a black and white system palette: the wizard
#      and its box show those two colours alone. A double click on "卸载"
#      makes one run: one box, whose "取消", clicked, takes the page back to
#      ready; Escape then closes it (1602).
#   4. Enter starts the run, and the box names the running program. Escape
#      takes the box's "取消": the wizard is the active window, the focus back
#      on "卸载". Enter starts again and shows the box again; Enter takes its
#      focused button, "确定": the wizard stays active, the program saves its
#      document and closes, the run goes to its end and the window closes (0).
#      The reader reads the box (a dialog named 提示, its text and buttons),
#      and gets an error, not a crash, from the box's object once it is gone;
#      it hears the status line's texts change during the run.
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
document="sample.mdb - Ledger"
PROBE_WINDOW="$document" PROBE_SAVED='C:\Sample\saved.txt' \
  wine 'C:\Program Files\Sample Ledger\Ledger\bin\ledger.exe' >/dev/null 2>&1 &
reader() { wine "$build/tests/e2e/screen_reader.exe" "$@"; }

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
  # xdotool gives up with BadWindow when a window it walks goes meanwhile
  # (Wine makes and drops windows of its own as a program starts): ask again.
  local i
  for i in 1 2 3; do
    wizard="$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1 || true)"
    [ -z "$wizard" ] || break
  done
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
# The box: a shown window of the program titled 提示.
box_shown() { xdotool search --onlyvisible --name '^提示$' >/dev/null 2>&1; }
# The X window that has the keyboard is the wizard's.
wizard_active() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wizard" ]; }
until_box() {  # shown|gone
  local i
  for i in $(seq 200); do
    if box_shown; then [ "$1" = shown ] && return 0; else [ "$1" = gone ] && return 0; fi
    sleep 0.1
  done
  return 1
}

start
# The screen reader, from a process of its own: ROLE<TAB>NAME<TAB>PLACE.
reader tree "$title" >"$out/ready.txt" 2>/dev/null || true
wine_shot "$out/ready.png"
eval "$(xdotool getwindowgeometry --shell "$wizard")"
painted() {  # does the place hold dark text pixels on the screenshot?
  local x y w h
  IFS=, read -r x y w h <<<"$1"
  [ "$(convert "$out/ready.png" -crop "${w}x${h}+$((X + x))+$((Y + y))" -colorspace Gray \
    -format '%[fx:minima<0.4]' info:)" = 1 ]
}
for text in "确认卸载" "向导准备开始卸载。" "单击“卸载”开始卸载。" "单击“取消”退出向导。"; do
  place="$(awk -F'\t' -v t="$text" '$1 == 41 && $2 == t {print $3}' "$out/ready.txt")"
  if [ -n "$place" ] && painted "$place"; then ok "the reader reads \"$text\" as static text where it is painted ($place)"
  else failed "the reader: \"$text\" (${place:-not read})"; fi
done
if grep -qP '^41\tSample Ledger 卸载\t' "$out/ready.txt"; then ok "the reader reads the title bar"; else failed "no title read"; fi
for text in "卸载" "取消"; do
  if grep -qP "^\\d+\t$text\t" "$out/ready.txt"; then ok "the reader reads the button $text"; else failed "no button $text read"; fi
done
if grep -qP '^41\t确认卸载\t10,39,228,13$' "$out/ready.txt"; then ok "确认卸载 lies at its designed place"
else failed "确认卸载's place: $(grep -P '\t确认卸载\t' "$out/ready.txt")"; fi
xdotool key Escape
ended
if [ "$status" = $((1602 % 256)) ]; then ok "Escape on the ready page closes without a run"; else failed "Escape: exit $status"; fi

start
xdotool key Tab
xdotool key Return
ended
if [ "$status" = $((1602 % 256)) ]; then ok "Tab, then Enter, presses 取消"; else failed "Tab, Enter: exit $status"; fi

# High contrast, which Wine cannot switch on: the program takes it from
# VORIX_HIGH_CONTRAST, the system's colours from the palette set before it
# starts (under Wine a running program keeps the colours it started with).
# Every pixel of the wizard and of its box is then one of the palette's two.
settle() {  # until two looks at the screen a quarter of a second apart agree
  local last now i
  last="$(wine_screen)"
  for i in $(seq 20); do
    sleep 0.25
    now="$(wine_screen)"
    [ "$now" != "$last" ] || return 0
    last="$now"
  done
}
only_palette() {  # SCREENSHOT WINDOW NAME [RECTANGLE LEFT OUT: X0,Y0 X1,Y1]
  local WIDTH HEIGHT X Y colours
  eval "$(xdotool getwindowgeometry --shell "$2")"
  colours="$(convert "$1" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage ${4:+-fill black -draw "rectangle $4"} -alpha off \
    -unique-colors -depth 8 txt:- |
    awk 'NR > 1 {print $3}' | sort -u | tr '\n' ' ')"
  if [ "$colours" = "#000000 #FFFFFF " ]; then ok "high contrast: $3 shows the palette's black and white alone"
  else failed "high contrast: $3 shows $(wc -w <<<"$colours") colours: $(cut -c1-100 <<<"$colours")"; fi
}
wine "$build/tests/e2e/contrast_palette.exe" >"$out/palette.txt"
export VORIX_HIGH_CONTRAST=1
start
unset VORIX_HIGH_CONTRAST
wine_shot "$out/contrast-ready.png"
only_palette "$out/contrast-ready.png" "$wizard" "the ready page"
# A double click on "卸载", then "取消" of the box by the mouse: one run, one
# box; the page is ready again and Escape closes it as before any run. The
# places are the design's: "卸载" at 357,334 of the window, the box in the
# middle of the 1024 x 768 screen with its "取消" at 553,444.
eval "$(xdotool getwindowgeometry --shell "$wizard")"
xdotool mousemove $((X + 357)) $((Y + 334)) click --repeat 2 --delay 30 1
if until_box shown; then ok "a double click on 卸载: the box"; else failed "double click: no box"; fi
settle
wine_shot "$out/contrast-box.png"
only_palette "$out/contrast-box.png" "$(xdotool search --onlyvisible --name '^提示$' | head -n 1)" "the box"
# The progress bar is the system's own control, drawn by Wine's visual style
# (light.msstyles), which knows nothing of the variable; under a Windows
# high-contrast theme the system draws it in the theme's colours.
only_palette "$out/contrast-box.png" "$wizard" "the wizard under its box" "24,284 477,299"
xdotool mousemove 553 444 click 1
if until_box gone; then ok "the box's 取消 clicked"; else failed "the box stays after its 取消"; fi
sleep 1
if box_shown; then failed "a second run showed the box again"; else ok "one run"; fi
if wizard_active; then ok "after the box the keyboard is the wizard's"; else failed "after the box the keyboard went elsewhere"; fi
xdotool key Escape
ended
if [ "$status" = $((1602 % 256)) ]; then ok "the window closes after the run went back"; else failed "after the box: exit $status"; fi
# The system's own colours again for what follows.
wine "$build/tests/e2e/contrast_palette.exe" $(tr -d '\r' <"$out/palette.txt")

start
xdotool key Return
if until_box shown; then ok "Enter starts the run: the box names the running program"; else failed "Enter: no box"; fi
reader hold "提示" >"$out/box.txt" 2>/dev/null &
held=$!
wine_shot "$out/box.png"
# The reader, a process of its own, may take a while to walk the box under
# load: the box stays until it has read the last button.
for i in $(seq 100); do grep -qP '\t取消\t' "$out/box.txt" 2>/dev/null && break; sleep 0.1; done
xdotool key Escape
if until_box gone; then ok "Escape takes the box's 取消"; else failed "Escape: the box stays"; fi
sleep 0.5
if wizard_active; then ok "after 取消 the keyboard is the wizard's, not the document's"; else failed "after 取消 the keyboard went elsewhere"; fi
wine_shot "$out/after-box.png"
if wait "$held"; then ok "the box's object, its window gone, answers an error: $(tail -n 1 "$out/box.txt")"
else failed "the box's object after the box: $(tail -n 1 "$out/box.txt")"; fi
if grep -qP '^18\t提示\t' "$out/box.txt"; then ok "the reader meets the box as a dialog named 提示"; else failed "the box as read: $(head -n 1 "$out/box.txt")"; fi
if grep -qF "$document" "$out/box.txt"; then ok "the reader reads the box's text, naming the document"; else failed "the box's text not read"; fi
for text in "确定" "取消"; do
  if grep -qP "\t$text\t" "$out/box.txt"; then ok "the reader reads the box's $text"; else failed "no $text read in the box"; fi
done
xdotool key Return
if until_box shown; then ok "the page is ready again: Enter shows the box again"; else failed "no box after Enter on the page again"; fi
reader names "$title" 15000 >"$out/names.txt" 2>/dev/null &
heard=$!
sleep 0.5
xdotool key Return
if until_box gone && wizard_active; then ok "after 确定 the keyboard is the wizard's"; else failed "after 确定 the keyboard went elsewhere"; fi
ended
wait "$heard" || true
# The window shows the run's status when it looks, so a status that lasts a
# few milliseconds (the sample's files) may never be shown, nor heard; the
# ones the run pauses on are: the shortcuts' second, the end's half second.
if grep -qF "name: 正在删除快捷方式" "$out/names.txt" && grep -qF "name: 卸载完成" "$out/names.txt"; then
  ok "the reader hears the status line change during the run"
else failed "the status line's changes: $(tr '\n' '|' <"$out/names.txt")"; fi
if [ -s "$c/Sample/saved.txt" ]; then ok "the document's program saved as it was asked to close"; else failed "the document was not saved"; fi
if [ "$status" = 0 ]; then ok "Enter takes the box's 确定: the run ends, the window closes"; else failed "the run: exit $status"; fi
if [ -e "$app/Ledger/bin/ledger.exe" ]; then failed "the product's program stayed"; else ok "the product is removed"; fi
exit $fail
