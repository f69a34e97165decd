#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing.
# Usage: scripts/deps.sh sample|build|release|run|test|bench
#   sample: what scripts/run-sample.sh needs (the 64-bit Windows build and Wine)
#   release: what scripts/release.sh needs (the build, git, signing)
set -euo pipefail

core=(cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest)
build=("${core[@]}" g++ g++-mingw-w64-i686-posix zlib1g-dev)
run=(wine64 xvfb locales fonts-arphic-uming x11-apps x11-utils imagemagick)
test=(clang libclang-rt-14-dev libbenchmark-dev libxml2-dev python3 xdotool)
bench=(nsis time)
# Signing a release (osslsigncode), and the test that signs one with a
# certificate of its own (openssl).
sign=(git osslsigncode openssl)

case "${1:-test}" in
  sample) want=("${core[@]}" "${run[@]}") ;;
  build)  want=("${build[@]}") ;;
  release) want=("${build[@]}" "${sign[@]}") ;;
  run)    want=("${build[@]}" "${run[@]}") ;;
  test)   want=("${build[@]}" "${run[@]}" "${test[@]}" "${sign[@]}") ;;
  bench)  want=("${build[@]}" "${run[@]}" "${test[@]}" "${sign[@]}" "${bench[@]}") ;;
  *) echo "usage: $0 sample|build|release|run|test|bench" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "error: missing packages; as root, run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
