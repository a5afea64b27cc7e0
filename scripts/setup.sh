#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine (run as root).
# Idempotent: when every package is already there it only checks and returns.
set -euo pipefail

packages=(mingw-w64 wine wine64 wine32:i386 cmake make g++ clang libclang-rt-14-dev googletest xvfb x11-utils xdotool locales openssl osslsigncode)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The end-to-end tests run the programs in Wine prefixes made under a Russian
# (code page 1251), a Japanese (932) and a Chinese (936) locale.
for wanted in ru_RU.UTF-8 ja_JP.UTF-8 zh_CN.UTF-8; do
  if ! locale -a 2>/dev/null | grep -qix "${wanted/UTF-8/utf8}"; then
    sed -i "s/^# *\(${wanted} UTF-8\)/\1/" /etc/locale.gen
    regenerate=1
  fi
done
if [ -n "${regenerate:-}" ]; then
  locale-gen >/dev/null
fi
