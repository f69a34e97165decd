#!/usr/bin/env bash
# The release: builds the shipped program (the win32 preset's uninst.exe,
# i686, in build/release) and writes dist/ with the program, its debug information and
# SHA256SUMS for both; signs the program first when a certificate is given.
#
# Usage:
#   scripts/release.sh            build and write dist/
#   scripts/release.sh --check    build this commit in two fresh clones at
#                                 different paths and compare their bytes
#   scripts/release.sh --package PROGRAM DIR
#                                 the release's last steps on a program built
#                                 already (PROGRAM and PROGRAM.debug): copy to
#                                 DIR, sign, write SHA256SUMS
# Environment, all optional:
#   SOURCE_DATE_EPOCH   the program's time stamp (default: the commit's time)
#   SIGN_PFX, SIGN_PASS the code-signing certificate with its key (PKCS#12)
#                       and the file's password
#   SIGN_TIMESTAMP      a time-stamp server's address (RFC 3161)
#   BUILD_ROOT          the build trees (default: build/), DIST the release
#                       folder (default: dist/)
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build_root="${BUILD_ROOT:-$src/build}"
dist="${DIST:-$src/dist}"

# The password stays in this shell: no program started from here inherits it,
# and it reaches osslsigncode through a pipe, never as an argument.
sign_pass="${SIGN_PASS-}"
unset SIGN_PASS

die() { echo "error: $*" >&2; exit 1; }

# Authenticode, SHA-256, in place; time-stamped when SIGN_TIMESTAMP is set.
sign() {
  local program="$1"
  if [ -z "${SIGN_PFX:-}" ]; then
    echo "unsigned: SIGN_PFX is not set"
    return
  fi
  [ -r "$SIGN_PFX" ] || die "SIGN_PFX $SIGN_PFX cannot be read"
  local args=(sign -pkcs12 "$SIGN_PFX" -h sha256 -n "Vorix product uninstaller" -in "$program" -out "$program.signed")
  [ -n "${SIGN_TIMESTAMP:-}" ] && args+=(-ts "$SIGN_TIMESTAMP")
  rm -f "$program.signed"
  # printf is the shell's own: the password is in no process's arguments.
  if ! osslsigncode "${args[@]}" -readpass /dev/fd/3 3< <(printf '%s' "$sign_pass") >"$program.signing" 2>&1; then
    cat "$program.signing" >&2
    rm -f "$program.signing" "$program.signed"
    die "signing $program failed"
  fi
  rm -f "$program.signing"
  mv "$program.signed" "$program"
  echo "signed: $program${SIGN_TIMESTAMP:+, time-stamped by $SIGN_TIMESTAMP}"
}

# The program and its debug information, signed, with their sums.
package() {
  local program="$1" out="$2"
  [ -f "$program" ] && [ -f "$program.debug" ] || die "$program or $program.debug is missing"
  rm -rf "$out"
  mkdir -p "$out"
  cp "$program" "$out/uninst.exe"
  cp "$program.debug" "$out/uninst.exe.debug"
  sign "$out/uninst.exe"
  (cd "$out" && sha256sum uninst.exe uninst.exe.debug >SHA256SUMS)
  echo "release in $out:"
  sed 's/^/  /' "$out/SHA256SUMS"
}

build() {
  "$src/scripts/deps.sh" release
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git -C "$src" log -1 --format=%ct)"
  fi
  export SOURCE_DATE_EPOCH
  if [ -n "$(git -C "$src" status --porcelain --untracked-files=no)" ]; then
    echo "warning: the tree has changes that are not committed; this release is not the commit's"
  fi
  # A build tree of its own, compiled without a compiler cache: a cache that
  # rewrites paths (ccache's base_dir) changes the debug information, and with
  # it the checksum the program carries, so objects of other builds are not
  # taken.
  unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
  export CCACHE_DISABLE=1
  local build="$build_root/release"
  cmake -S "$src" --preset win32 -B "$build" -DWINE_ROOT="$build_root/wine" >/dev/null
  # The linker writes the time stamp: the program is linked again, with this one.
  rm -f "$build/uninstaller/uninst.exe" "$build/uninstaller/uninst.exe.debug"
  cmake --build "$build" -j "$(nproc)" --target uninst
  package "$build/uninstaller/uninst.exe" "$dist"
}

# The PE header's time stamp, in seconds since 1970.
pe_time() {
  local header
  header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tu4 -j$((header + 8)) -N4 "$1" | tr -d ' '
}

# Two clones of this commit at paths of different lengths, each building its
# release from scratch: the same bytes, the commit's time
# stamp, and neither clone's path in the program or its debug information.
check() {
  "$src/scripts/deps.sh" release
  local commit epoch root
  commit="$(git -C "$src" rev-parse HEAD)"
  epoch="${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct)}"
  if [ -n "$(git -C "$src" status --porcelain --untracked-files=no)" ]; then
    echo "note: changes that are not committed are left out; the check builds commit $commit"
  fi
  root="$(mktemp -d "${TMPDIR:-/tmp}/release-check.XXXXXX")"
  local clones=("$root/a/x" "$root/bb/yy")
  local clone
  for clone in "${clones[@]}"; do
    git clone -q --no-checkout "$src" "$clone"
    git -C "$clone" checkout -q --detach "$commit"
    echo "building the release of $commit in $clone"
    env -u SIGN_PFX -u BUILD_ROOT -u DIST SOURCE_DATE_EPOCH="$epoch" \
      "$clone/scripts/release.sh" >"$clone.log" 2>&1 || { tail -n 30 "$clone.log"; die "the build in $clone failed (log: $clone.log)"; }
  done
  local failed=0 file
  for file in uninst.exe uninst.exe.debug SHA256SUMS; do
    if cmp "${clones[0]}/dist/$file" "${clones[1]}/dist/$file"; then
      echo "same bytes: dist/$file"
    else
      failed=1
    fi
  done
  local stamp
  stamp="$(pe_time "${clones[0]}/dist/uninst.exe")"
  if [ "$stamp" = "$epoch" ]; then
    echo "time stamp: the commit's ($(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC'))"
  else
    echo "the program's time stamp is $stamp, not the commit's $epoch"
    failed=1
  fi
  # As written, and as tools that make a symbol of a path write it.
  local symbol
  symbol="$(printf '%s' "$root" | tr -c 'A-Za-z0-9' '_')"
  for file in uninst.exe uninst.exe.debug; do
    if grep -a -q -F -e "$root" -e "$symbol" "${clones[0]}/dist/$file" "${clones[1]}/dist/$file"; then
      echo "dist/$file names the folder it was built in"
      failed=1
    fi
  done
  if [ $failed -ne 0 ]; then
    echo "release check FAILED; the clones are kept in $root"
    exit 1
  fi
  echo "release check passed: two clones of $commit give the same bytes:"
  sed 's/^/  /' "${clones[0]}/dist/SHA256SUMS"
  rm -rf "$root"
}

case "${1:-}" in
  "") build ;;
  --check) check ;;
  --package) [ $# -eq 3 ] || die "usage: $0 --package PROGRAM DIR"; package "$2" "$3" ;;
  *) die "usage: $0 [--check | --package PROGRAM DIR]" ;;
esac
