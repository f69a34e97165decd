# Sourced by scripts/run-sample.sh and the wizard's key test: the bundled
# sample product (tools/sample) installed into a Wine prefix the way its
# installer leaves it: registry keys, files, shortcuts, a file of the user's
# own, and the uninstaller with its description in the install folder.
# The caller sources scripts/wine-env.sh first and sets src (the source
# tree), build (a win64 build with uninst, desctool and sampleprogram) and
# out (an absolute folder for the prefix).
#   sample_prefix TEMPLATE  makes $out/prefix from the code page 936 template
#   wine PROGRAM ARGS...    runs a Windows program in that prefix
#   sample_layout           sets c, app, shared, programs, desktop and code
#   sample_install LOG      installs the product; the packing's output to LOG

# The sample's own prefix, its server kept running between programs.
sample_prefix() {
  prefix="$out/prefix"
  wine_prefix_copy "$1" "$prefix"
  export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  /usr/lib/wine/wineserver -p >/dev/null 2>&1
}

wine() { env $(wine_locale_env cp936) /usr/lib/wine/wine64 "$@"; }

# The sample's layout: its install folder, the suite's shared folder, the
# start menu and desktop folders, as the installer records them.
sample_layout() {
  c="$prefix/drive_c"
  app="$c/Program Files/Sample Ledger"
  shared="$c/Program Files/R8/Shared"
  programs="$c/Sample/Programs"
  desktop="$c/Sample/Desktop"
  code="$(sed -n 's:.*<PrdCode>\(.*\)</PrdCode>.*:\1:p' "$src/tools/sample/SampleLedger.xml")"
}

sample_install() {
  sample_layout
  mkdir -p "$app/Ledger/bin" "$app/Ledger/Data" "$shared" "$programs/Ledger" "$desktop"
  cp "$build/tools/sample/sampleprogram.exe" "$app/Ledger/bin/ledger.exe"
  cp "$build/tools/sample/sampleprogram.exe" "$shared/agent.exe"
  echo "sample data" >"$app/Ledger/Data/sample.mdb"
  echo "my own notes" >"$app/Ledger/Data/notes.txt"
  for lnk in "$programs/Ledger/Ledger.LNK" "$desktop/Ledger.LNK" "$programs/Uninstall Sample Ledger.LNK"; do
    echo "shortcut" >"$lnk"
  done
  cp "$build/uninstaller/uninst.exe" "$app/uninst.exe"
  wine "$build/tools/desctool/desctool.exe" pack "$(wine_winpath "$src")\\tools\\sample\\SampleLedger.xml" \
    'C:\Program Files\Sample Ledger\SampleLedger.desc' >"$1" 2>&1
  # Both folder keys name the folders: Wine writes "Shell Folders" anew from
  # "User Shell Folders" whenever a program asks for a folder.
  printf '%s\r\n' 'REGEDIT4' '' \
    "[HKEY_LOCAL_MACHINE\\Software\\Vorix\\Install\\$code]" '"Dir"="C:\\Program Files\\Sample Ledger\\"' '' \
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code]" \
    '"FastName"="C:\\Sample\\Programs\\Uninstall Sample Ledger"' '' \
    '[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders]' \
    '"Programs"="C:\\Sample\\Programs"' '"Desktop"="C:\\Sample\\Desktop"' '' \
    '[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders]' \
    '"Programs"="C:\\Sample\\Programs"' '"Desktop"="C:\\Sample\\Desktop"' '' >"$c/sample.reg"
  wine regedit /S 'C:\sample.reg'
}
