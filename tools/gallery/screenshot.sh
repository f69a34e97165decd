#!/usr/bin/env bash
# Runs the gallery under Wine on the test display and saves a screenshot of
# the whole screen as a PNG. Usage: screenshot.sh gallery.exe out.png [gallery arguments]
set -euo pipefail
exe="$1"
out="$2"
shift 2
: "${DISPLAY:?the screenshot needs the test display (DISPLAY)}"
here="$(cd "$(dirname "$0")/../.." && pwd)"

# The forms paint their own frame and caption bar. Wine would otherwise leave
# the system's caption and border to a window manager (there is none on the
# test display) and cut them off the window, frame and caption bar with them.
"$here/scripts/wine-run" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null

"$here/scripts/wine-run" "$exe" --exit-after 20000 "$@" &
gallery=$!
# Wait until the windows are drawn, then take the picture while they are up.
sleep "${GALLERY_SETTLE_SECONDS:-8}"
if ! kill -0 "$gallery" 2>/dev/null; then
  echo "the gallery ended before the screenshot" >&2
  exit 1
fi
xwd -root -silent -display "$DISPLAY" | convert xwd:- "$out"
wait "$gallery"
test -s "$out"
echo "screenshot: $out"
