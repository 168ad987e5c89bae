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

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "board-screenshot: $*" >&2; exit 1; }
wait_until() {
    local tries=$(($1 * 5))
    shift
    for ((i = 0; i < tries; i++)); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

Xvfb -displayfd 3 -screen 0 2200x1100x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_until 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
wait_until 10 wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"

# A copy of the program with the demo's first settings beside it.
mkdir "$work/bin" && mkdir -m 700 "$work/run"
cp "$program" "$work/bin/FB-207"
"$demosettings" "$work/bin/FB-207.in4" "$demo" || fail "no demo settings"
printf '[board]\nscale=%s\n' "$scale" >>"$work/bin/FB-207.ext.ini"
(cd "$work" && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" "$work/bin/FB-207") \
    >"$work/app.log" 2>&1 &
pids+=($!)

window() { xdotool search --name "^$1\$" 2>/dev/null | head -n1; }
shown() { test -n "$(window "$1")"; }
wait_until 20 shown 集中操作盤 || fail "the console did not appear"
wait_until 10 shown 'ファレボード - 型番:FB-207' || fail "the board did not appear"
sleep 1
console=$(window 集中操作盤)
board=$(window 'ファレボード - 型番:FB-207')
origin() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'; }
read -r cx cy < <(origin "$console")

declare -A at=([1]="39 104" [2]="69 104" [keito]="69 130" [kukan]="99 130"
               [reset]="69 156" [forward]="276 21")
press() {
    local x y
    read -r x y <<<"${at[$1]}"
    xdotool mousemove $((cx + x)) $((cy + y)) click 1
    sleep 0.2
}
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
