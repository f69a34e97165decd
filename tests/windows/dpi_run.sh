#!/usr/bin/env bash
# The windows on a screen of another scale: the component layer's checks
# (dpi_test.exe), the real uninst.exe and the gallery, each started after the
# screen's scale was set, as Wine reads it when a program starts: LogPixels
# of HKCU\Control Panel\Desktop. That value holds for every program of a
# prefix, so each scale runs in a prefix and on an Xvfb display of its own
# (copied from the code page's template), and the tests of the shared
# prefixes never see another scale. The display is large enough for the
# gallery's forms at twice their size.
#   dpi_run.sh WIN64_BUILD WINE_ROOT PPI
# Screenshots at 96 and 144 ppi, side by side: WIN64_BUILD/dpi/*.png.
set -euo pipefail
build="$1"
export WINE_ROOT="$2"
ppi="$3"
here="$(cd "$(dirname "$0")/../.." && pwd)"
. "$here/scripts/wine-env.sh"
shots="$build/dpi"
prefix="$WINE_ROOT/dpi/$ppi"
mkdir -p "$shots"

wine_display 2048x1536x24
cleanup() {
  WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  kill "$WINE_XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

wine_locales "$WINE_ROOT"
wine_prefix_copy "$WINE_ROOT/template/cp936" "$prefix"
export WINEPREFIX="$prefix"
run() { env $(wine_locale_env cp936) "$here/scripts/wine-run" "$@"; }
# Ends the program started last (the wizard waits for a click), in the
# prefix's server that stays up for the next one.
end_program() {
  run taskkill /f /im "$1" >/dev/null 2>&1 || true
  wait "$program" 2>/dev/null || true
}

fail=0
failed() { echo "FAILED: $*" >&2; fail=1; }
near() {  # what is want: within 2 pixels of rounding
  if [ $(($2 - $3)) -le 2 ] && [ $(($3 - $2)) -le 2 ]; then echo "ok: $1 $2 (design scaled: $3)"; else failed "$1 is $2, not $3"; fi
}

# The window of that title: "WIDTHxHEIGHT+X+Y" once it is shown and the
# screen has settled.
geometry() {
  local until=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$until" ]; do
    if xwininfo -name "$1" >/dev/null 2>&1; then
      wine_settled "$program" "$empty" || return 1
      xwininfo -name "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{printf "%dx%d+%d+%d\n", w, h, x, y}'
      return 0
    fi
    kill -0 "$program" 2>/dev/null || { echo "the program ended without the window \"$1\"" >&2; return 1; }
    sleep 0.1
  done
  echo "no window \"$1\" within a minute" >&2
  return 1
}
shot() { wine_shot "$1" "${2:-}"; echo "screenshot: $1"; }
pixel() {  # file x y -> "r g b"
  convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)] %[fx:int(255*p{'"$2"','"$3"'}.g)] %[fx:int(255*p{'"$2"','"$3"'}.b)]\n' info:
}
scaled() { echo $((($1 * ppi + 48) / 96)); }

desc="Z:${shots//\//\\}\\SampleLedger_$ppi.desc"
run "$build/tools/desctool/desctool.exe" pack "Z:${here//\//\\}\\tools\\sample\\SampleLedger.xml" "$desc" >/dev/null
title="Sample Ledger 卸载"

echo "== $ppi pixels per inch"
run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ppi" /f >/dev/null
# A program still running in the prefix (the desktop among them) keeps
# the scale it started with and hands it on: the programs below start after
# the server that set the value has ended (it saves the value as it ends),
# in one server that stays up between them.
/usr/lib/wine/wineserver -w
/usr/lib/wine/wineserver -p
empty="$(wine_screen)"
if [ "$ppi" != 96 ]; then
  VORIX_TEST_PPI=$ppi run "$build/tests/windows/dpi_test.exe" >"$shots/dpi_test_$ppi.log" 2>&1 \
    && echo "ok: dpi_test.exe at $ppi" || { cat "$shots/dpi_test_$ppi.log"; failed "dpi_test.exe at $ppi"; }
fi

# The real program: its window is the design scaled; the caption bar, the
# header's band and the button bar where the design puts them.
run "$build/uninstaller/uninst.exe" "$desc" >/dev/null 2>&1 &
program=$!
if g="$(geometry "$title")"; then
  w=${g%%x*} rest=${g#*x} h=${rest%%+*}
  near "uninst.exe window width" "$w" "$(scaled 503)"
  near "uninst.exe window height" "$h" "$(scaled 355)"
  png="$shots/wizard_$ppi.png"
  shot "$png" "$g"
  read -r r gr b < <(pixel "$png" "$(scaled 250)" "$(scaled 13)")
  [ "$b" -gt $((r + 40)) ] && echo "ok: caption bar" || failed "caption bar at $ppi: $r,$gr,$b"
  read -r r gr b < <(pixel "$png" "$(scaled 3)" "$(scaled 53)")
  [ "$r" = 47 ] && [ "$gr" = 105 ] && [ "$b" = 179 ] && echo "ok: header band" || failed "header band at $ppi: $r,$gr,$b"
  read -r r gr b < <(pixel "$png" "$(scaled 52)" "$(scaled 333)")
  [ "$r" = "$gr" ] && [ "$r" -ge 230 ] && echo "ok: button bar" || failed "button bar at $ppi: $r,$gr,$b"
else
  failed "no uninst.exe window at $ppi"
fi
end_program uninst.exe

# The gallery: the sizeable root form (client 460x260, 4-pixel frame) and
# the message boxes.
# The gallery ends by itself only in case this script cannot end it: on a
# machine busy with other tests, its first window took over 30 s to show.
for page in forms boxes; do
  args=(--exit-after 180000)
  [ "$page" = boxes ] && args+=(--boxes)
  run "$build/tools/gallery/gallery.exe" "${args[@]}" >/dev/null 2>&1 &
  program=$!
  if [ "$page" = forms ]; then
    if g="$(geometry "框架样例")"; then
      w=${g%%x*} rest=${g#*x} h=${rest%%+*}
      near "gallery's sizeable form width" "$w" "$(($(scaled 460) + 2 * $(scaled 4)))"
      near "gallery's sizeable form height" "$h" "$(($(scaled 260) + 2 * $(scaled 4)))"
    else
      failed "no gallery window at $ppi"
    fi
  else
    # The boxes have no window text to be found by.
    wine_settled "$program" "$empty" || failed "the gallery's message boxes at $ppi"
  fi
  [ "$ppi" = 96 ] || [ "$ppi" = 144 ] && shot "$shots/gallery_${page}_$ppi.png" 1500x1000+0+0
  end_program gallery.exe
done
exit $fail
