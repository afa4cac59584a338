#!/bin/sh
# SPDX-License-Identifier: MIT
# wine_server.sh start|stop PREFIX
# start: makes the wine prefix if it is new and leaves a wine server running for the tests
# that follow, so that each program starts in a fraction of a second instead of seconds. Every
# stream goes to /dev/null: a server that kept CTest's output pipes open would hang CTest.
# stop: ends that server and every wine process in the prefix.
set -eu
export WINEPREFIX="$2" WINEDEBUG=-all
case "$1" in
start)
    # Fails when a server already runs in the prefix, which serves as well.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine wineboot </dev/null >/dev/null 2>&1
    ;;
stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
*)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
