#!/usr/bin/env bash
# What a scrolling stop name costs on a real X display: starts FB-207 under Xvfb with openbox
# on the demo settings, sets a route whose first stop has a 20-character name, waits until it
# scrolls and measures the CPU time of the program and of the X server over ten seconds (or
# $STRIP_SECONDS: a tick is 10 ms, so longer runs read finer), as a share of one core. The
# board is at $STRIP_SCALE (1, 2 or 3; default 1) with its LEDs drawn as $STRIP_LED (pixels or
# glow; default glow, as the demo has it). Not part of ctest; run it by hand:
#   bench/strip_scroll_cpu.sh [FB-207] [demosettings] [hy3tool] [demo data folder]
# (defaults: the programs in build/ and build/data/demo).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$top/build/FB-207}")
demosettings=$(realpath "${2:-$top/build/demosettings}")
hy3tool=$(realpath "${3:-$top/build/hy3tool}")
demo=$(realpath "${4:-$top/build/data/demo}")
seconds=${STRIP_SECONDS:-10}
scale=${STRIP_SCALE:-1}
led=${STRIP_LED:-glow}

for tool in Xvfb openbox xdotool wmctrl xwininfo import compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "bench: $tool is missing" >&2; exit 1; }
done

xsession_name=bench
source "$top/tools/scripts/xsession.sh"
# The time a process's threads have run, in nanoseconds. /proc/PID/stat's clock ticks charge
# a whole 10 ms to whatever runs at the tick, so the short bursts of a scrolling name read
# anywhere from 0.3 to 0.6 % of a core from one run to the next.
ran_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{sum += $1} END {printf "%d\n", sum}'; }

xsession_start 2200x1200

# The demo data with route 99: a 20-character first stop.
cp -r "$demo" "$work/data"
printf 'name,ticket,c1,c2\n国立中央総合病院前北口通り三丁目交差点前,1,0,0\n終点,2,170,0\n' >"$work/99.csv"
"$hy3tool" pack "$work/99.csv" "$work/data/99.hy3" || fail "could not pack route 99"
xsession_program "$program" "$demosettings" "$work/data" \
    "[board]\\nscale=$scale\\nledDrawing=$led\\n[strip]\\nunlitDots=true\\n"
for key in keito 9 9 kukan 1 reset; do
    press "$key"
done
# The lamp test (3 s), then the name's first pause (1.5 s): from then on it scrolls.
sleep 6
read -r bx by < <(origin "$board")
strip="$((35 * scale))x$((192 * scale))+$((bx + 29 * scale))+$((by + 62 * scale))"
import -window root -crop "$strip" "$work/a.png" 2>/dev/null
sleep 0.5
import -window root -crop "$strip" "$work/b.png" 2>/dev/null
moved=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | awk '{print int($1)}')
((moved > 0)) || fail "the name does not scroll"

start=$(date +%s%N)
app0=$(ran_ns "$app")
x0=$(ran_ns "$xvfb")
sleep "$seconds"
app1=$(ran_ns "$app")
x1=$(ran_ns "$xvfb")
elapsed=$(($(date +%s%N) - start))
awk -v a=$((app1 - app0)) -v x=$((x1 - x0)) -v t="$elapsed" 'BEGIN {
    printf "program: %.2f %% of one core\nX server: %.2f %% of one core\n", 100 * a / t, 100 * x / t
}'
