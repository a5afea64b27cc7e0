# Sourced by the scripts that run installed tools. need NAME:PACKAGE ...
# checks each command NAME (a NAME that starts with "/" is a path) and, when
# any is missing, names them with their Debian packages and the command that
# installs everything, then ends the script.
need() {
  local item name missing=() packages=()
  for item in "$@"; do
    name=${item%%:*}
    if [[ $name == /* ]]; then
      [ -e "$name" ] && continue
    else
      command -v "$name" >/dev/null 2>&1 && continue
    fi
    missing+=("$name")
    packages+=("${item#*:}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Missing: ${missing[*]} (Debian packages: $(printf '%s\n' "${packages[@]}" | sort -u | paste -sd' '))." >&2
  echo "Install everything as root with: bash scripts/setup.sh" >&2
  exit 1
}
