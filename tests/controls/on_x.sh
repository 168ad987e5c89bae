#!/usr/bin/env bash
# Runs a test program on an X display of its own: Xvfb with openbox (tools/scripts/xsession.sh),
# the program on Qt's xcb platform. Exit 77 (skipped) where Xvfb is not installed.
#   on_x.sh <test program> [its arguments]
set -uo pipefail
program=$(realpath "$1")
shift
top=$(cd "$(dirname "$0")/../.." && pwd)

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "on_x: Xvfb is not installed, skipped"
    exit 77
fi
xsession_name=on_x
source "$top/tools/scripts/xsession.sh"
xsession_start 640x480
QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" "$program" "$@"
