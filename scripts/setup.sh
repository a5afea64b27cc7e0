#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need on Debian 12
# (bookworm): the packages below and the locales of the tests' Wine prefixes.
# When everything is there it only checks and returns, as any user; to
# install it needs root and apt-get, and says so first when either is lacking.
set -euo pipefail

packages=(mingw-w64 wine wine64 wine32:i386 cmake make g++ clang libclang-rt-14-dev googletest
          xvfb x11-utils xdotool locales nlohmann-json3-dev python3-jsonschema tmux openssl osslsigncode
          sqlite3 jq python3-pefile)
# The end-to-end tests run the programs in Wine prefixes made under a Russian
# (code page 1251), a Japanese (932) and a Chinese (936) locale; C.UTF-8, the
# locale of the others, is built into the C library.
locales=(ru_RU.UTF-8 ja_JP.UTF-8 zh_CN.UTF-8)

if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1; then
  echo "scripts/setup.sh installs with apt-get on Debian 12, and this machine has no apt-get." >&2
  echo "Install these Debian 12 packages or their equivalents by hand: ${packages[*]};" >&2
  echo "and generate the locales ${locales[*]}." >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
missing_locales=()
for wanted in "${locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "${wanted/UTF-8/utf8}" || missing_locales+=("$wanted")
done
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ]; then
  echo "Set-up: all ${#packages[@]} packages and the test locales are installed."
  exit 0
fi

if [ "$(id -u)" != 0 ]; then
  [ ${#missing[@]} -eq 0 ] || echo "Missing packages: ${missing[*]}" >&2
  [ ${#missing_locales[@]} -eq 0 ] || echo "Missing locales: ${missing_locales[*]}" >&2
  echo "Installing them needs root: run  sudo bash scripts/setup.sh  (or, as root, bash scripts/setup.sh)." >&2
  exit 1
fi
. /etc/os-release 2>/dev/null || true
if [ "${VERSION_CODENAME:-}" != bookworm ]; then
  echo "Note: made for Debian 12 (bookworm); this is ${PRETTY_NAME:-an unknown system}, where package names may differ." >&2
fi

install_packages() {
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
}
if [ ${#missing[@]} -gt 0 ]; then
  source "$(dirname "$0")/progress.sh"
  mkdir -p "$(dirname "$0")/../build"
  run_step "Set-up: installing ${#missing[@]} packages with apt-get (usually 1 to 2 minutes): ${missing[*]}" \
           "$(dirname "$0")/../build/setup.log" install_packages
fi
missing_locales=()
for wanted in "${locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "${wanted/UTF-8/utf8}" || missing_locales+=("$wanted")
done
if [ ${#missing_locales[@]} -gt 0 ]; then
  echo "Set-up: generating the locales ${missing_locales[*]} (a few seconds)"
  for wanted in "${missing_locales[@]}"; do
    sed -i "s/^# *\(${wanted} UTF-8\)/\1/" /etc/locale.gen
  done
  locale-gen >/dev/null
fi
echo "Set-up: done."
