# Sourced by the scripts: a private Wine world for the Windows programs.
#   wine_env_start ROOT     locales, prefixes cp936 and cp1252 under ROOT, a wineserver
#                           in each and an Xvfb display (exported as DISPLAY)
#   wine_env_stop           stops what wine_env_start started
#   wine_locales ROOT       only the private locales under ROOT/locale
#   wine_prefix PREFIX CP   a prefix for code page CP, made when missing
#   wine_template ROOT CP   the locale of CP and ROOT/template/CP, a prefix that
#                           nothing runs in, made when missing: what the tests copy
#   wine_prefix_copy TEMPLATE PREFIX
#                           PREFIX made anew as a copy of TEMPLATE
#   wine_display [SIZE]     an Xvfb display of its own (SIZE WxHxDEPTH, default
#                           1024x768x24), exported as DISPLAY
#   wine_screen             a checksum of what the display shows
#   wine_shot FILE [GEOM]   a screenshot of the display, cut to GEOM (WxH+X+Y)
#   wine_settled PID EMPTY  waits while the program PID runs until the display
#                           shows something else than EMPTY (a wine_screen
#                           taken before) and has stopped changing
#   wine_locale_env CP      the environment that gives Wine the code page CP
# ROOT matches the CMake cache variable WINE_ROOT of the win64 build. The code
# pages and their locales are listed once, in cmake/wine-locales.txt.

WINE_LOCALES_FILE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/wine-locales.txt"
WINE_FONTS_FILE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine-fonts.conf"

wine_locale_of() {  # code page -> Unix locale
  awk -v cp="$1" '$1 == cp { print $2 }' "$WINE_LOCALES_FILE"
}

wine_locale_env() {  # code page -> environment assignments
  local locale
  locale="$(wine_locale_of "$1")"
  echo "LANG=$locale LC_ALL=$locale LOCPATH=$WINE_ROOT/locale FONTCONFIG_FILE=$WINE_FONTS_FILE"
}

# Private locale definitions: Wine takes its ANSI code page from the Unix
# locale, and a missing one would silently run everything in another code page.
wine_locales() {
  WINE_ROOT="$1"
  local cp
  for cp in $(awk '!/^#/ && NF { print $1 }' "$WINE_LOCALES_FILE"); do
    wine_locale "$WINE_ROOT" "$cp" || return 1
  done
}

wine_locale() {  # ROOT CP: the locale of one code page under ROOT/locale
  local cp="$2" locale dir
  locale="$(wine_locale_of "$cp")"
  dir="$1/locale/$locale"
  [ -f "$dir/LC_CTYPE" ] && return 0
  mkdir -p "$1/locale"
  # localedef answers 1 for mere warnings; the written locale is what counts.
  localedef -i "${locale%%.*}" -f "${locale#*.}" "$dir" >"$1/locale/$locale.log" 2>&1 || true
  if [ ! -f "$dir/LC_CTYPE" ]; then
    echo "error: cannot generate the locale $locale for code page $cp (see $1/locale/$locale.log);" \
         "install the Debian package 'locales'" >&2
    return 1
  fi
}

wine_prefix() {
  local prefix="$1" cp="$2"
  [ -f "$prefix/system.reg" ] && return 0
  local run="env $(wine_locale_env "$cp") WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml="
  $run /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
  # Chinese glyphs for the program's face, 宋体 (SimSun): AR PL UMing, whose
  # bitmaps keep 12-pixel text legible (WenQuanYi Zen Hei's break its strokes).
  local face
  for face in "宋体" SimSun; do
    $run /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Fonts\Replacements' \
      /v "$face" /t REG_SZ /d "AR PL UMing CN" /f >/dev/null 2>&1 || true
  done
  # No window manager runs on the Xvfb display: windows neither decorated
  # nor managed by it, so that painted frames show whole and hiding a
  # window does not wait for a manager that never answers.
  local v
  for v in Decorated Managed; do
    $run /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v $v /t REG_SZ /d N /f >/dev/null 2>&1 || true
  done
  WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w 2>/dev/null || true
  [ -f "$prefix/system.reg" ] || { echo "error: cannot create the Wine prefix $prefix" >&2; return 1; }
}

# Xvfb picks a free display number itself and names it once it accepts
# clients, so that displays started side by side never take the same one.
wine_display() {
  local named i
  named="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp 3>"$named" >/dev/null 2>&1 &
  WINE_XVFB_PID=$!
  for i in $(seq 100); do
    if grep -q . "$named"; then
      export DISPLAY=":$(head -n 1 "$named")"
      rm -f "$named"
      return 0
    fi
    sleep 0.1
  done
  rm -f "$named"
  echo "error: the Xvfb display did not start" >&2
  return 1
}

# The screen as the X server shows it, in one GetImage of the root window.
# xwd -root does not do that when the screen holds windows of more than one
# visual (Wine's input-only windows count as one): it puts the picture
# together from each window's own contents, and a window that lies over
# another window of the program, a modal box over its owner, comes out black.
wine_shot() {  # FILE [GEOMETRY]: saved as FILE, cut to GEOMETRY (WxH+X+Y)
  import -display "$DISPLAY" -window root ${2:+-crop "$2" +repage} "$1"
}
wine_screen() { wine_shot rgb:- | md5sum; }
# A program's windows are drawn when the screen has something on it and has
# stopped changing: the same picture at four looks a quarter of a second
# apart, and not the picture taken before the program started.
wine_settled() {  # PID EMPTY: EMPTY is wine_screen's answer before PID started
  local pid="$1" empty="$2" last="" now same=0 i
  for i in $(seq 120); do
    sleep 0.25
    kill -0 "$pid" 2>/dev/null || { echo "error: the program ended before its windows settled" >&2; return 1; }
    now="$(wine_screen)"
    if [ "$now" = "$last" ] && [ "$now" != "$empty" ]; then same=$((same + 1)); else same=0; fi
    last="$now"
    [ "$same" -lt 3 ] || return 0
  done
  echo "error: the windows never settled on the screen" >&2
  return 1
}

wine_template() {
  mkdir -p "$1/template"
  wine_locale "$1" "$2" && WINE_ROOT="$1" wine_prefix "$1/template/$2" "$2"
}

# The system's DLLs (system32, winsxs) are hard-linked, file by file: they
# make a prefix hundreds of megabytes, and a program may delete or replace
# one but never writes into it. Everything else is copied.
wine_prefix_copy() {
  local template="$1" prefix="$2" dir
  [ -f "$template/system.reg" ] || { echo "error: no Wine prefix at $template" >&2; return 1; }
  rm -rf "$prefix"
  mkdir -p "$prefix"
  (cd "$template" && tar -cf - --exclude=./drive_c/windows/system32 --exclude=./drive_c/windows/winsxs .) |
    (cd "$prefix" && tar -xf -)
  for dir in system32 winsxs; do
    [ ! -d "$template/drive_c/windows/$dir" ] || cp -al "$template/drive_c/windows/$dir" "$prefix/drive_c/windows/"
  done
}

wine_env_start() {
  WINE_ROOT="$1"
  wine_locales "$WINE_ROOT" || return 1
  wine_display || return 1
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  local cp
  for cp in cp936 cp1252; do
    wine_prefix "$WINE_ROOT/$cp" "$cp" || return 1
    WINEPREFIX="$WINE_ROOT/$cp" /usr/lib/wine/wineserver -p >/dev/null 2>&1 || true
  done
}

wine_env_stop() {
  local cp
  for cp in cp936 cp1252; do
    WINEPREFIX="$WINE_ROOT/$cp" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  done
  [ -n "${WINE_XVFB_PID:-}" ] && kill "$WINE_XVFB_PID" 2>/dev/null || true
  WINE_XVFB_PID=""
}

# A Unix path as a Windows program under Wine names it (Z: is the Unix root).
wine_winpath() { echo "Z:$1" | tr / '\\'; }
