#!/usr/bin/env bash
# A release signed with a throwaway code-signing certificate, through the
# release's own last steps (scripts/release.sh --package) on this build's
# x86_64 uninst.exe: the i686 program it ships cannot run here, and the steps
# are the same for both.
#   - the signature verifies with the certificate as the only CA, and the
#     sums match the signed program;
#   - the signature is time-stamped (SIGN_TIMESTAMP) by a time-stamp
#     authority of the test's own on 127.0.0.1, and the time stamp verifies
#     with that authority's root, and with no other;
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

# The time-stamp authority: a root and the authority's certificate, which
# time stamps need with the time-stamping purpose, critical; its server
# (time_stamp_server.py) answers on 127.0.0.1 and stops by itself.
mkdir tsa
openssl req -x509 -newkey rsa:2048 -nodes -keyout tsa/root.key -out tsa-root.pem -days 2 \
  -subj "/CN=Vorix test time-stamp root" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout tsa/tsa.key -out tsa/tsa.csr -subj "/CN=Vorix test time-stamp authority" \
  2>/dev/null
printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=critical,timeStamping" >tsa/tsa.ext
openssl x509 -req -in tsa/tsa.csr -CA tsa-root.pem -CAkey tsa/root.key -CAcreateserial -days 2 \
  -extfile tsa/tsa.ext -out tsa/tsa.pem 2>/dev/null
echo 01 >tsa/serial
cat >tsa/tsa.cnf <<EOF
[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
serial = tsa/serial
signer_cert = tsa/tsa.pem
certs = tsa/tsa.pem
signer_key = tsa/tsa.key
signer_digest = sha256
crypto_device = builtin
default_policy = 1.3.6.1.4.1.55555.1
other_policies = 1.3.6.1.4.1.55555.2
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = no
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
EOF
python3 "$src/tests/e2e/time_stamp_server.py" tsa/tsa.cnf tsa/port 120 >tsa/server.log 2>&1 &
tsa_server=$!
trap 'kill "$tsa_server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s tsa/port ] && break; sleep 0.1; done
[ -s tsa/port ] || { echo "FAILED: the time-stamp server did not start" >&2; exit 1; }
time_stamp_url="http://127.0.0.1:$(cat tsa/port)"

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

if PATH="$work/bin:$PATH" SIGN_PFX="$work/sign.pfx" SIGN_PASS="$password" SIGN_TIMESTAMP="$time_stamp_url" \
    NO_PROXY=127.0.0.1 no_proxy=127.0.0.1 "$src/scripts/release.sh" --package "$work/in/uninst.exe" "$work/dist" >release.out 2>&1; then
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

if osslsigncode verify -CAfile cert.pem -TSA-CAfile tsa-root.pem -in dist/uninst.exe >verify.out 2>&1; then
  ok "the signature verifies"
else
  cat verify.out
  failed "the signature does not verify"
fi
grep -q "Message digest algorithm  : SHA256" verify.out && ok "SHA-256" || failed "not a SHA-256 signature"
# osslsigncode ends with 0 when the time stamp fails too (it then checks the
# signature at the present time): its verdict on the time stamp is a line.
grep -q -F "time-stamped by $time_stamp_url" release.out && ok "the release names the time-stamp server" ||
  failed "the release does not say that it time-stamped"
if grep -q "^Timestamp Server Signature verification: ok" verify.out &&
    grep -q "Timestamp time: " verify.out && grep -q "POST" tsa/server.log; then
  ok "the time stamp verifies with the authority's root"
else
  cat verify.out tsa/server.log
  failed "the time stamp does not verify"
fi
osslsigncode verify -CAfile cert.pem -TSA-CAfile cert.pem -in dist/uninst.exe >verify-other.out 2>&1 || true
if grep -q "^Timestamp Server Signature verification: ok" verify-other.out; then
  failed "the time stamp verifies with a root that is not its authority's"
else
  ok "the time stamp fails with another root"
fi
(cd dist && sha256sum --quiet -c SHA256SUMS) && ok "SHA256SUMS holds the signed program" || failed "SHA256SUMS"

# A byte of the code changed after signing.
cp dist/uninst.exe tampered.exe
offset=$(($(stat -c %s tampered.exe) / 2))
byte="$(od -An -tu1 -j"$offset" -N1 tampered.exe | tr -d ' ')"
printf "\\$(printf '%03o' $(((byte + 1) % 256)))" | dd of=tampered.exe bs=1 seek="$offset" conv=notrunc status=none
if osslsigncode verify -CAfile cert.pem -TSA-CAfile tsa-root.pem -in tampered.exe >tampered.out 2>&1; then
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
