#!/usr/bin/env bash
# Prepares the Wine prefix that the tests share and keeps one wineserver
# running for the whole test run (every program start is then much cheaper),
# or stops that server again.
#   wine_prefix.sh start|stop   (WINEPREFIX names the prefix)
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
export WINEDEBUG=-all
case "${1:-}" in
  start)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      mkdir -p "$(dirname "$WINEPREFIX")"
      WINEARCH=win64 wineboot -i >/dev/null 2>&1
    fi
    wineserver -p </dev/null >/dev/null 2>&1 || true  # one may already be running
    # Wait until the prefix answers, so the first test does not pay for it.
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
