#!/usr/bin/env bash
# Runs the gallery under Wine on the test display and saves a screenshot of
# the whole screen as a PNG. Usage: screenshot.sh gallery.exe out.png [gallery arguments]
set -euo pipefail
exe="$1"
out="$2"
shift 2
: "${DISPLAY:?the screenshot needs the test display (DISPLAY)}"
here="$(cd "$(dirname "$0")/../.." && pwd)"
. "$here/scripts/wine-env.sh"

# The forms paint their own frame and caption bar. Wine would otherwise leave
# the system's caption and border to a window manager (there is none on the
# test display) and cut them off the window, frame and caption bar with them.
"$here/scripts/wine-run" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null

empty="$(wine_screen)"
# The timer only ends a gallery that this script, killed, left behind.
"$here/scripts/wine-run" "$exe" --exit-after 60000 "$@" &
gallery=$!
wine_settled "$gallery" "$empty"
wine_shot "$out"
# Ended at once rather than at its timer, with the server of the prefix that
# the test holds alone (scripts/wine-test), where it is the only program.
/usr/lib/wine/wineserver -k
wait "$gallery" || true
test -s "$out"
echo "screenshot: $out"
