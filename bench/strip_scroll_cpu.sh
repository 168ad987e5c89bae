#!/usr/bin/env bash
# What a scrolling stop name costs on a real X display: starts FB-207 under Xvfb with openbox
# on the demo settings, sets a route whose first stop has a 20-character name, waits until it
# scrolls and measures the CPU time of the program and of the X server over ten seconds (or
# $STRIP_SECONDS), as a share of one core. The board is at $STRIP_SCALE (1, 2 or 3; default 1)
# with its LEDs drawn as $STRIP_LED (pixels or glow; default glow, as the demo has it).
# In the same session the floor is measured the same way: bench/strip_xlib_floor.c, a plain
# Xlib program putting the strip's rectangle (at the same scale) 25 times a second, while
# FB-207 is stopped (SIGSTOP). $STRIP_ROUNDS (default 3) rounds of floor, then program; the
# last lines give the medians and the program's total (program + X server) as a multiple of
# the floor's. Needs a C compiler and libx11-dev for the floor. Not part of ctest; run it by hand:
#   bench/strip_scroll_cpu.sh [FB-207] [demosettings] [hy3tool] [demo data folder]
# (defaults: the programs in build/ and build/data/demo).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$top/build/FB-207}")
demosettings=$(realpath "${2:-$top/build/demosettings}")
hy3tool=$(realpath "${3:-$top/build/hy3tool}")
demo=$(realpath "${4:-$top/build/data/demo}")
seconds=${STRIP_SECONDS:-10}
rounds=${STRIP_ROUNDS:-3}
scale=${STRIP_SCALE:-1}
led=${STRIP_LED:-glow}

for tool in Xvfb openbox xdotool wmctrl xwininfo import compare cc; do
    command -v "$tool" >/dev/null 2>&1 || { echo "bench: $tool is missing" >&2; exit 1; }
done

xsession_name=bench
source "$top/tools/scripts/xsession.sh"
# The time a process's threads have run, in nanoseconds. /proc/PID/stat's clock ticks charge
# a whole 10 ms to whatever runs at the tick, so the short bursts of a scrolling name read
# anywhere from 0.3 to 0.6 % of a core from one run to the next.
ran_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{sum += $1} END {printf "%d\n", sum}'; }

xsession_start 2200x1200
cc -O2 -o "$work/floor" "$top/bench/strip_xlib_floor.c" -lX11 || fail "could not build the Xlib floor"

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
# The dots stay on the window's dot positions while they move (in the pixel look, where every
# board pixel is a square of scale x scale): off them, every pixel of a few screenshots has
# the background's colour, that of the window's first column; on them some dots are lit.
if [[ $scale == 1 || $led == pixels ]]; then
    for shot in 1 2 3 4 5; do
        import -window root -crop "$strip" "$work/lattice.png" 2>/dev/null
        off=$(convert "$work/lattice.png" +repage txt:- | awk -F'[ ,:]+' -v s="$scale" '
            NR > 1 && $1 % s == 0 && $2 % s == 0 {
                x = $1 / s; y = $2 / s; c = $0; sub(/.*#/, "", c); sub(/ .*/, "", c)
                if (x == 0 && y == 0) back = c
                on = y % 2 == 0 && x >= 2 && x <= 32 && x % 2 == 0
                if (on) colours[c] = 1
                else if (c != back) bad++
            }
            END { n = 0; for (c in colours) if (c != back) n++; print bad + 0, n }')
        read -r bad shades <<<"$off"
        ((bad == 0 && shades >= 2)) \
            || fail "shot $shot: $bad pixels lit off the dot positions, $shades colours of dots"
        sleep 0.13
    done
fi

# CPU of process $1 and of the X server over $seconds, as "program X" in % of one core.
measure() {
    local start elapsed p0 p1 x0 x1
    start=$(date +%s%N)
    p0=$(ran_ns "$1")
    x0=$(ran_ns "$xvfb")
    sleep "$seconds"
    p1=$(ran_ns "$1")
    x1=$(ran_ns "$xvfb")
    elapsed=$(($(date +%s%N) - start))
    awk -v a=$((p1 - p0)) -v x=$((x1 - x0)) -v t="$elapsed" 'BEGIN { printf "%.3f %.3f\n", 100 * a / t, 100 * x / t }'
}

results=()
for ((round = 1; round <= rounds; round++)); do
    kill -STOP "$app"
    "$work/floor" "$scale" &
    floor=$!
    pids+=($floor)
    sleep 1
    read -r fp fx < <(measure "$floor")
    kill "$floor"
    wait "$floor" 2>/dev/null
    kill -CONT "$app"
    sleep 1
    read -r ap ax < <(measure "$app")
    printf 'round %d: floor %.3f %% + X %.3f %%, FB-207 %.3f %% + X %.3f %% (of one core)\n' \
        "$round" "$fp" "$fx" "$ap" "$ax"
    results+=("$fp $fx $ap $ax")
done
printf '%s\n' "${results[@]}" | awk '
    { for (i = 1; i <= 4; i++) v[i, NR] = $i; t[1, NR] = $1 + $2; t[2, NR] = $3 + $4 }
    function median(a, k, n,    i, j, s, x) {
        for (i = 1; i <= n; i++) s[i] = a[k, i]
        for (i = 2; i <= n; i++) { x = s[i]; for (j = i - 1; j >= 1 && s[j] > x; j--) s[j + 1] = s[j]; s[j + 1] = x }
        return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
    }
    END {
        fp = median(v, 1, NR); fx = median(v, 2, NR); ap = median(v, 3, NR); ax = median(v, 4, NR)
        ft = median(t, 1, NR); at = median(t, 2, NR)
        printf "floor (Xlib): %.2f %% of one core\nfloor X server: %.2f %% of one core\n", fp, fx
        printf "program: %.2f %% of one core\nX server: %.2f %% of one core\n", ap, ax
        printf "program + X: %.2f %%, floor + X: %.2f %%, ratio %.2f\n", at, ft, (ft > 0 ? at / ft : 0)
    }'
