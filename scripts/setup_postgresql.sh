#!/usr/bin/env bash
# Installs Debian's PostgreSQL server for the fleet recipe's PostgreSQL
# check (tests/fleet/postgresql_check.sh), the way scripts/setup.sh installs
# the rest: only checks when it is there; to install it needs root and
# apt-get. Kept apart from setup.sh: the test command does not need a
# database server, and the package is large.
set -euo pipefail
packages=(postgresql)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "Set-up (PostgreSQL): ${packages[*]} installed."
  exit 0
fi
if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "Missing packages: ${missing[*]}; installing them needs root and apt-get:" \
       "sudo bash scripts/setup_postgresql.sh" >&2
  exit 1
fi
install_packages() {
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
}
source "$(dirname "$0")/progress.sh"
mkdir -p "$(dirname "$0")/../build"
run_step "Set-up: installing ${missing[*]} with apt-get" "$(dirname "$0")/../build/setup-postgresql.log" install_packages
