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

screen="$(mktemp)"
trap 'rm -f "$screen"' EXIT
screen() { xwd -root -silent -display "$DISPLAY" >"$screen"; md5sum <"$screen"; }
empty="$(screen)"
# The timer only ends a gallery that this script, killed, left behind.
"$here/scripts/wine-run" "$exe" --exit-after 60000 "$@" &
gallery=$!
# The windows are drawn when the screen has something on it and has stopped
# changing: the same picture at four looks a quarter of a second apart.
last="$empty" same=0
for _ in $(seq 120); do
  sleep 0.25
  if ! kill -0 "$gallery" 2>/dev/null; then
    echo "the gallery ended before the screenshot" >&2
    exit 1
  fi
  now="$(screen)"
  if [ "$now" != "$empty" ] && [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
  last="$now"
  [ "$same" -lt 3 ] || break
done
[ "$same" -ge 3 ] || { echo "the gallery's windows never settled on the screen" >&2; exit 1; }
convert "xwd:$screen" "$out"
# Ended at once rather than at its timer, with the server of the prefix that
# the test holds alone (scripts/wine-test), where it is the only program.
/usr/lib/wine/wineserver -k
wait "$gallery" || true
test -s "$out"
echo "screenshot: $out"
