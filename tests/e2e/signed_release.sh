#!/usr/bin/env bash
# A release signed with a throwaway code-signing certificate, through the
# release's own last steps (scripts/release.sh --package) on this build's
# x86_64 uninst.exe: the i686 program it ships cannot run here, and the steps
# are the same for both.
#   - the signature verifies with the certificate as the only CA, and the
#     sums match the signed program;
#   - the password is in no argument or environment of the signing program,
#     in the release's output, or in the release;
#   - the signed program still removes the sample product with "-Q" (the
#     end-to-end test of that, run on the signed program);
#   - a byte changed after signing fails the verification;
#   - without a certificate the release says in one line that it is unsigned.
#   signed_release.sh SOURCE WIN64_BUILD OBJCOPY EMULATOR
set -euo pipefail
src="$1" build="$2" objcopy="$3" emulator="$4"
work="$build/signed-release"
rm -rf "$work"
mkdir -p "$work/bin" "$work/in"
cd "$work"

fail=0
ok() { echo "ok: $1"; }
failed() { echo "FAILED: $1" >&2; fail=1; }

# The certificate, its key and the PKCS#12 file, with a password of this run;
# openssl reads the password from a file, never from its arguments.
(umask 077 && head -c 24 /dev/urandom | base64 | tr -d '/+=' >pass)
password="$(cat pass)"
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=Vorix release test" -addext "keyUsage=critical,digitalSignature" \
  -addext "extendedKeyUsage=codeSigning" 2>/dev/null
openssl pkcs12 -export -inkey key.pem -in cert.pem -out sign.pfx -passout file:pass

# osslsigncode as the release finds it, recording its arguments and environment.
real="$(command -v osslsigncode)"
cat >bin/osslsigncode <<EOF
#!/bin/sh
printf '%s\n' "\$@" >>"$work/osslsigncode.args"
env >>"$work/osslsigncode.env"
exec "$real" "\$@"
EOF
chmod +x bin/osslsigncode

# The program as the shipped one is made: its debug information split off.
cp "$build/uninstaller/uninst.exe" in/uninst.exe
"$objcopy" --only-keep-debug in/uninst.exe in/uninst.exe.debug
"$objcopy" --strip-all --add-gnu-debuglink=in/uninst.exe.debug in/uninst.exe

if PATH="$work/bin:$PATH" SIGN_PFX="$work/sign.pfx" SIGN_PASS="$password" \
    "$src/scripts/release.sh" --package "$work/in/uninst.exe" "$work/dist" >release.out 2>&1; then
  ok "release signed"
else
  cat release.out
  failed "release.sh --package with a certificate"
fi
[ -s osslsigncode.args ] && ok "osslsigncode ran" || failed "osslsigncode did not run"
for record in osslsigncode.args osslsigncode.env release.out; do
  if grep -q -F "$password" "$record"; then failed "the password is in $record"; else ok "no password in $record"; fi
done
if grep -r -q -F "$password" dist; then failed "the password is in the release"; else ok "no password in the release"; fi

if osslsigncode verify -CAfile cert.pem -in dist/uninst.exe >verify.out 2>&1; then
  ok "the signature verifies"
else
  cat verify.out
  failed "the signature does not verify"
fi
grep -q "Message digest algorithm  : SHA256" verify.out && ok "SHA-256" || failed "not a SHA-256 signature"
(cd dist && sha256sum --quiet -c SHA256SUMS) && ok "SHA256SUMS holds the signed program" || failed "SHA256SUMS"

# A byte of the code changed after signing.
cp dist/uninst.exe tampered.exe
offset=$(($(stat -c %s tampered.exe) / 2))
byte="$(od -An -tu1 -j"$offset" -N1 tampered.exe | tr -d ' ')"
printf "\\$(printf '%03o' $(((byte + 1) % 256)))" | dd of=tampered.exe bs=1 seek="$offset" conv=notrunc status=none
if osslsigncode verify -CAfile cert.pem -in tampered.exe >tampered.out 2>&1; then
  failed "a program changed after signing verifies"
else
  ok "a changed byte fails the verification"
fi

# The signed program removes the sample product, as the built one does.
wine_program="Z:$(echo "$work/dist/uninst.exe" | tr / '\\')"
if E2E_UNINST_EXE="$wine_program" "$emulator" "$build/tests/e2e/e2e_test.exe" \
    --gtest_filter='*ProgramEnding.QuietRemovesTheSample*' >e2e.out 2>&1 &&
    grep -q "^\[  PASSED  \] 1 test" e2e.out; then
  ok "the signed program removes the sample product with -Q"
else
  cat e2e.out
  failed "the signed program with -Q"
fi

# Without a certificate: unsigned, in one line.
env -u SIGN_PFX "$src/scripts/release.sh" --package "$work/in/uninst.exe" "$work/plain" >unsigned.out 2>&1 ||
  failed "release.sh --package without a certificate"
if [ "$(grep -c -i "unsigned" unsigned.out)" = 1 ] && cmp -s in/uninst.exe plain/uninst.exe; then
  ok "without SIGN_PFX the release is unsigned and says so once"
else
  cat unsigned.out
  failed "the release without a certificate"
fi

exit $fail
