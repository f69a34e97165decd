#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing.
# Usage: scripts/deps.sh build|test|bench
set -euo pipefail

build=(cmake make g++ g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
       zlib1g-dev libz-mingw-w64-dev googletest)
run=(wine64 xvfb locales fonts-wqy-zenhei x11-apps imagemagick)
test=(clang libclang-rt-14-dev libbenchmark-dev libxml2-dev python3)
bench=(nsis time)

case "${1:-test}" in
  build) want=("${build[@]}") ;;
  run)   want=("${build[@]}" "${run[@]}") ;;
  test)  want=("${build[@]}" "${run[@]}" "${test[@]}") ;;
  bench) want=("${build[@]}" "${run[@]}" "${test[@]}" "${bench[@]}") ;;
  *) echo "usage: $0 build|run|test|bench" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
