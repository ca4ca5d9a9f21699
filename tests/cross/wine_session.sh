#!/bin/sh
# Starts or stops the Wine session that the tests of the Windows programs run
# in: one Wine server, kept running, in the prefix WINEPREFIX (made on first
# start, which takes seconds).
#   wine_session.sh start WINE WINEPREFIX
#   wine_session.sh stop  WINE WINEPREFIX
# Started here, with no console attached, the server and Wine's own
# background processes never hold a test's pipes open after its program ends.
set -eu
WINEPREFIX=$3
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
server=$(dirname "$(readlink -f "$2")")/wineserver
[ -x "$server" ] || server=wineserver
case $1 in
  start)
    mkdir -p "$WINEPREFIX"
    # (exits 2, and keeps it running for good, where one runs already)
    "$server" -p </dev/null >/dev/null 2>&1 || [ $? -eq 2 ]
    "$2" wineboot --init </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$server" -k </dev/null >/dev/null 2>&1 || true
    ;;
esac
