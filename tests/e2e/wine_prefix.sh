#!/usr/bin/env bash
# Prepares the Wine prefix that the tests share and keeps one wineserver
# running for the whole test run (every program start is then much cheaper),
# or stops that server again.
#   wine_prefix.sh start|stop   (WINEPREFIX names the prefix)
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
export WINEDEBUG=-all
# The main prefix, three made under a Russian (code page 1251), a Japanese
# (932) and a Chinese (936) locale for the tests of text beyond ASCII, and one
# for the test on a virtual display. That one gets no server here: a desktop
# started without a display would keep its windows from ever showing.
prefixes=("$WINEPREFIX:" "$WINEPREFIX-ru:ru_RU.UTF-8" "$WINEPREFIX-ja:ja_JP.UTF-8" "$WINEPREFIX-zh:zh_CN.UTF-8"
          "$WINEPREFIX-display:-")

case "${1:-}" in
  start)
    for entry in "${prefixes[@]}"; do
      prefix=${entry%%:*} lang=${entry#*:}
      (
        export WINEPREFIX="$prefix"
        case "$lang" in ""|-) ;; *) export LANG="$lang" LC_ALL="$lang" ;; esac
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
          mkdir -p "$(dirname "$WINEPREFIX")"
          WINEARCH=win64 wineboot -i </dev/null >/dev/null 2>&1
        fi
        if [ "$lang" = - ]; then
          wineserver -w
          exit 0
        fi
        wineserver -p </dev/null >/dev/null 2>&1 || true  # one may already be running
        # Wait until the prefix answers, so the first test does not pay for it.
        wine cmd /c exit </dev/null >/dev/null 2>&1 || true
      ) &
    done
    wait
    ;;
  stop)
    for entry in "${prefixes[@]}"; do
      WINEPREFIX=${entry%%:*} wineserver -k 2>/dev/null || true
    done
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
