#!/usr/bin/env bash
# How long FB-207 takes to show both of its windows on a real X display: starts it several
# times under Xvfb with openbox on the demo settings and times each start, from the launch
# to the moment the console and the board are both mapped (looked for with one xdotool call
# after another, so a time is a few milliseconds coarse). Prints each time, the median, the
# number of shared libraries the program loads and the load average. Not part of ctest; run it by
# hand:
#   bench/start_up.sh [FB-207] [demosettings] [demo data folder] [runs]
# (defaults: the programs in build/, build/data/demo and 7 runs).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$top/build/FB-207}")
demosettings=$(realpath "${2:-$top/build/demosettings}")
demo=$(realpath "${3:-$top/build/data/demo}")
runs=${4:-7}

for tool in Xvfb openbox xdotool wmctrl; do
    command -v "$tool" >/dev/null 2>&1 || { echo "bench: $tool is missing" >&2; exit 1; }
done

xsession_name=bench
source "$top/tools/scripts/xsession.sh"
# Both windows in one look: a second look per poll would make every time coarser.
both_visible() {
    (($(xdotool search --onlyvisible --name "^(集中操作盤|$board_title)\$" 2>/dev/null | wc -l) >= 2))
}

xsession_start 1024x640
mkdir "$work/bin" "$work/run"
cp "$program" "$work/bin/FB-207"
QT_QPA_PLATFORM=xcb "$demosettings" "$work/bin/FB-207.in4" "$demo" 2>/dev/null ||
    fail "could not write the demo settings"

times=()
for ((run = 0; run < runs; run++)); do
    start=$(date +%s%N)
    (cd / && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" "$work/bin/FB-207") \
        >>"$work/app.log" 2>&1 &
    app=$!
    until both_visible; do
        kill -0 "$app" 2>/dev/null || fail "the program ended before both windows were shown"
        (( $(date +%s%N) - start < 20000000000 )) || fail "the windows did not appear"
    done
    times+=($((($(date +%s%N) - start) / 1000000)))
    libraries=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$app/maps" | sort -u | wc -l)
    kill "$app"
    wait "$app" 2>/dev/null
done
printf 'start-up to both windows (ms): %s\n' "${times[*]}"
printf '%s\n' "${times[@]}" | sort -n |
    awk '{t[NR] = $1} END {print "median: " t[int((NR + 1) / 2)] " ms"}'
echo "shared libraries loaded: $libraries"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
