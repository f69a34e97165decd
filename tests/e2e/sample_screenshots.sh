#!/usr/bin/env bash
# The main job as a test: scripts/run-sample.sh on the test display, then real
# pixels of its three screenshots: the frame, the caption bar, the header's
# band and the button bar of the waiting wizard; the box that names the
# running program, drawn with its text over the wizard; the status line's red
# text and the progress bar's filled part while it runs.
#   sample_screenshots.sh BUILD_ROOT WIN64_BUILD
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_ROOT="$1"
: "${DISPLAY:?the sample run needs the test display (DISPLAY)}"
"$here/scripts/run-sample.sh" --built "$2"
shots="$BUILD_ROOT/sample"

pixel() {  # file x y -> "r g b"
  convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)] %[fx:int(255*p{'"$2"','"$3"'}.g)] %[fx:int(255*p{'"$2"','"$3"'}.b)]\n' info:
}
fail=0
check() {  # description file x y test-expression over r g b
  local r g b
  read -r r g b < <(pixel "$2" "$3" "$4")
  if ! eval "$5"; then echo "FAILED: $1 at $3,$4 is $r,$g,$b" >&2; fail=1; else echo "ok: $1 ($r,$g,$b)"; fi
}
# The screenshots hold the window alone; its frame is 2 pixels wide.
ready="$shots/1-ready.png" box="$shots/2-box.png" running="$shots/3-running.png"
size=$(convert "$ready" -format '%wx%h' info:)
if [ "$size" = 503x355 ]; then echo "ok: the screenshot is the window ($size)"; else echo "FAILED: the screenshot is $size, not the window" >&2; fail=1; fi
check "frame colour" "$ready" 0 243 '[ $r = 79 ] && [ $g = 87 ] && [ $b = 138 ]'
check "caption bar, blue" "$ready" 302 14 '[ $b -gt $((r + 40)) ]'
check "header band" "$ready" 3 53 '[ $r = 47 ] && [ $g = 105 ] && [ $b = 179 ]'
check "button bar, near white" "$ready" 52 333 '[ $r = $g ] && [ $g = $b ] && [ $r -ge 230 ] && [ $r -le 253 ]'
# The box stands in the middle of the screen: 320 x 170 from 352,299, which
# is 4,142 in the window's screenshot. A box that is not drawn is one colour;
# its text is dark on white, a few lines of it in the text area.
spread=$(convert "$box" -crop 320x170+4+142 +repage -format '%[fx:int(100*standard_deviation)]' info:)
if [ "$spread" -ge 10 ]; then echo "ok: the box is drawn (spread $spread)"; else echo "FAILED: the box is one colour" >&2; fail=1; fi
dark=$(convert "$box" -crop 260x30+36+208 +repage -fx 'r < 0.35 && g < 0.35 && b < 0.35' -format '%[fx:int(100*mean)]' info:)
if [ "$dark" -ge 3 ] && [ "$dark" -le 40 ]; then echo "ok: the box's text ($dark% dark pixels)"; else echo "FAILED: no text in the box ($dark% dark pixels)" >&2; fail=1; fi
check "box title strip, blue" "$box" 60 150 '[ $b -gt $((r + 40)) ]'
check "progress bar filled at its left" "$running" 28 292 '[ $b -gt $((r + 40)) ]'
red=$(convert "$running" -crop 377x13+35+261 +repage -fx 'r > 0.6 && g < 0.25 && b < 0.25' -format '%[fx:int(mean*w*h)]' info:)
if [ "$red" -gt 20 ]; then echo "ok: red status text ($red pixels)"; else echo "FAILED: no red status text" >&2; fail=1; fi
exit $fail
