#!/usr/bin/env bash
# Screenshot of the fare board as the demo shows it: starts FB-207 under Xvfb with openbox on
# the demo settings, sets route 12 section 1 on the keypad, steps forward eight stops and saves
# the board window.
#   board-screenshot.sh <FB-207> <demosettings> <demo data folder> <out.png> [scale]
# With a scale (1-3) the board is drawn at that multiple (kept in FB-207.ext.ini).
set -uo pipefail

program=$(realpath "$1")
demosettings=$(realpath "$2")
demo=$(realpath "$3")
out=$4
scale=${5:-1}

xsession_name=board-screenshot
source "$(dirname "$0")/xsession.sh"
xsession_start 2200x1100

# A copy of the program with the demo's first settings beside it.
mkdir "$work/bin"
cp "$program" "$work/bin/FB-207"
QT_QPA_PLATFORM=xcb "$demosettings" "$work/bin/FB-207.in4" "$demo" || fail "no demo settings"
printf '[board]\nscale=%s\n' "$scale" >>"$work/bin/FB-207.ext.ini"
xsession_launch "$work/bin/FB-207"
sleep 1
for key in keito 1 2 kukan 1 reset; do
    press "$key"
done
# The lamp test, then the fares; eight stops on, the name has time to settle.
sleep 4.5
for ((n = 0; n < 8; n++)); do
    press forward
    sleep 0.6
done
sleep 3
import -window "$board" "$out" 2>/dev/null || fail "no screenshot"
echo "board-screenshot: $out"
