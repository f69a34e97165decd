# Sourced by the scripts: a private Wine world for the Windows programs.
#   wine_env_start ROOT   locales, prefixes cp936 and cp1252 under ROOT, a wineserver
#                         in each and an Xvfb display (exported as DISPLAY)
#   wine_env_stop         stops what wine_env_start started
# ROOT matches the CMake cache variable WINE_ROOT of the win64 build.

wine_locale_env() {  # code page -> environment assignments
  case "$1" in
    cp936)  echo "LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 LOCPATH=$WINE_ROOT/locale" ;;
    cp1252) echo "LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 LOCPATH=$WINE_ROOT/locale" ;;
  esac
}

wine_env_start() {
  WINE_ROOT="$1"
  mkdir -p "$WINE_ROOT/locale"
  # Private locale definitions: Wine takes its ANSI code page from the Unix locale.
  [ -d "$WINE_ROOT/locale/zh_CN.UTF-8" ] || localedef -i zh_CN -f UTF-8 "$WINE_ROOT/locale/zh_CN.UTF-8" 2>/dev/null || true
  [ -d "$WINE_ROOT/locale/en_US.UTF-8" ] || localedef -i en_US -f UTF-8 "$WINE_ROOT/locale/en_US.UTF-8" 2>/dev/null || true

  local d=90
  while [ -e "/tmp/.X$d-lock" ] || [ -e "/tmp/.X11-unix/X$d" ]; do d=$((d + 1)); done
  Xvfb ":$d" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  WINE_XVFB_PID=$!
  export DISPLAY=":$d"

  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  local cp
  for cp in cp936 cp1252; do
    local prefix="$WINE_ROOT/$cp"
    if [ ! -f "$prefix/system.reg" ]; then
      env $(wine_locale_env $cp) WINEPREFIX="$prefix" /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
      # Chinese glyphs for the dialogs' default face.
      env $(wine_locale_env $cp) WINEPREFIX="$prefix" /usr/lib/wine/wine64 reg add \
        'HKCU\Software\Wine\Fonts\Replacements' /v "宋体" /t REG_SZ /d "WenQuanYi Zen Hei" /f >/dev/null 2>&1 || true
      env $(wine_locale_env $cp) WINEPREFIX="$prefix" /usr/lib/wine/wine64 reg add \
        'HKCU\Software\Wine\Fonts\Replacements' /v "SimSun" /t REG_SZ /d "WenQuanYi Zen Hei" /f >/dev/null 2>&1 || true
      # No window manager runs on the Xvfb display: windows neither decorated
      # nor managed by it, so that painted frames show whole and hiding a
      # window does not wait for a manager that never answers.
      local v
      for v in Decorated Managed; do
        env $(wine_locale_env $cp) WINEPREFIX="$prefix" /usr/lib/wine/wine64 reg add \
          'HKCU\Software\Wine\X11 Driver' /v $v /t REG_SZ /d N /f >/dev/null 2>&1 || true
      done
      WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w 2>/dev/null || true
    fi
    WINEPREFIX="$prefix" /usr/lib/wine/wineserver -p >/dev/null 2>&1 || true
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
