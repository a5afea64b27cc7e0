#!/usr/bin/env bash
# Prepares the Wine prefixes that the tests share (wine_prefixes.txt beside
# this script) and keeps one wineserver running for each for the whole test
# run (every program start is then much cheaper), or stops those servers.
#   wine_prefix.sh start|stop [NAME...]   (WINEPREFIX names the main prefix;
#   NAMEs from the table's first column choose some prefixes, default all)
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
export WINEDEBUG=-all
# The caller's language settings never reach Wine: each prefix sets LANG and
# LC_ALL (which outweighs every other LC_ variable); LANGUAGE would still
# choose the language of Wine's messages.
unset LANGUAGE
main=$WINEPREFIX
table="$(dirname "$0")/wine_prefixes.txt"

action=${1:-}
[ $# -gt 0 ] && shift
chosen=" $* "

prefixes() {
  grep -v '^#' "$table" | while read -r name suffix lang server; do
    [ -n "$name" ] || continue
    [ "$chosen" = "  " ] || [[ $chosen == *" $name "* ]] || continue
    [ "$suffix" = . ] && suffix=
    echo "$main$suffix $lang $server"
  done
}

case "$action" in
  start)
    while read -r prefix lang server; do
      (
        export WINEPREFIX="$prefix"
        export LANG="$lang" LC_ALL="$lang"
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
          mkdir -p "$(dirname "$WINEPREFIX")"
          WINEARCH=win64 wineboot -i </dev/null >/dev/null 2>&1
        fi
        if [ "$server" != server ]; then
          wineserver -w
          exit 0
        fi
        wineserver -p </dev/null >/dev/null 2>&1 || true  # one may already be running
        # Wait until the prefix answers, so the first test does not pay for it.
        wine cmd /c exit </dev/null >/dev/null 2>&1 || true
      ) &
    done < <(prefixes)
    wait
    ;;
  stop)
    while read -r prefix _ _; do
      WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    done < <(prefixes)
    ;;
  *)
    echo "usage: $0 start|stop [NAME...]" >&2
    exit 2
    ;;
esac
