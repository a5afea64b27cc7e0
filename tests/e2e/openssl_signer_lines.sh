#!/bin/sh
# What openssl reads from a signed file's Authenticode signature, as the
# lines that wzinfo prints below the signer's: the timestamp's time ("none"
# without an RFC 3161 timestamp), the issuer's common name and the SHA-1
# thumbprint of the certificate whose common name is $2.
# Usage: openssl_signer_lines.sh FILE SIGNER_COMMON_NAME
set -eu
file=$1
signer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# As PEM, then DER: osslsigncode before 2.6 (Debian 12's 2.5) writes the
# DER form with the padding of the file's certificate table, which openssl
# reads as a malformed object.
osslsigncode extract-signature -pem -in "$file" -out "$work/signature.pem" >/dev/null
openssl pkcs7 -in "$work/signature.pem" -outform DER -out "$work/signature.der"

# The token is the SEQUENCE two lines below the attribute's identifier,
# inside the SET of its values.
token_at=$(openssl asn1parse -inform DER -in "$work/signature.der" |
    awk '/:1.3.6.1.4.1.311.3.3.1 *$/ { getline; getline; sub(/:.*/, "", $1); print $1; exit }')
if [ -n "$token_at" ]; then
    openssl asn1parse -inform DER -in "$work/signature.der" -offset "$token_at" -noout -out "$work/token.der" >/dev/null
    stamp=$(openssl ts -reply -token_in -in "$work/token.der" -text 2>/dev/null | sed -n 's/^Time stamp: //p')
    signed_at=$(date -u -d "$stamp" '+%Y-%m-%d %H:%M:%S UTC')
else
    signed_at=none
fi

# Each certificate of the signature into a file of its own.
openssl pkcs7 -inform DER -in "$work/signature.der" -print_certs |
    awk -v dir="$work" '/BEGIN CERTIFICATE/ { n++ } n { print > (dir "/cert" n ".pem") }'
for cert in "$work"/cert*.pem; do
    subject=$(openssl x509 -in "$cert" -noout -subject -nameopt utf8,sep_multiline,lname | sed -n 's/^ *commonName *= *//p')
    [ "$subject" = "$signer" ] || continue
    issuer=$(openssl x509 -in "$cert" -noout -issuer -nameopt utf8,sep_multiline,lname | sed -n 's/^ *commonName *= *//p')
    thumbprint=$(openssl x509 -in "$cert" -noout -fingerprint -sha1 | sed 's/^.*=//; s/://g' | tr 'A-F' 'a-f')
    printf '    signed at : %s\n    issuer    : %s\n    thumbprint: %s\n' "$signed_at" "$issuer" "$thumbprint"
    exit 0
done
echo "no certificate of $signer in $file" >&2
exit 1
