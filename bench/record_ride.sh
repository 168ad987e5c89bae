#!/usr/bin/env bash
# Speed and memory of `FB-207 --record`, on two cores as the target machine has:
#   bench/record_ride.sh [BUILD-DIR]
# Records demo route 12 end to end (--interval auto) to MP4 and WebM at scales 1, 2 and 3,
# the enlarged ones with the LEDs drawn as pixels and as glowing LEDs, and a made-up route
# of 120 stops to MP4 at scale 2, and prints for each the video's length, the time taken,
# the speed as a multiple of real time, the peak memory and the file's size.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A data folder holding the demo's files and route 120: 120 stops, fares rising 10 yen a stop.
mkdir "$work/data"
for f in "$build"/data/demo/*; do ln -s "$f" "$work/data/"; done
{
    printf 'name,ticket'
    for c in $(seq 1 30); do printf ',c%d' "$c"; done
    printf '\n'
    for s in $(seq 1 120); do
        printf '停留所%d,%d' "$s" $(( (s - 1) % 60 + 1 ))
        for c in $(seq 1 30); do
            if (( c < s )); then printf ',%d' $(( 160 + 10 * (s - c) )); else printf ',0'; fi
        done
        printf '\n'
    done
} >"$work/120.csv"
"$build/hy3tool" pack "$work/120.csv" "$work/data/120.hy3" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/demosettings" "$work/FB-207.in4" "$work/data" 2>/dev/null

printf '%-6s %-5s %5s %-6s %8s %8s %8s %10s %9s\n' route type scale led video seconds speed peak-RSS size
ride() {
    local route=$1 type=$2 scale=$3 led=$4 out="$work/ride.$2"
    /usr/bin/time -f '%e %M' -o "$work/time" taskset -c 0,1 "$build/FB-207" --record "$out" \
        --route "$route" --interval auto --scale "$scale" --led "$led" --settings "$work/FB-207.in4" 2>"$work/log"
    read -r seconds rss <"$work/time"
    video=$(grep -o 'wrote .*: [0-9]*:[0-9]*' "$work/log" | grep -o '[0-9]*:[0-9]*$')
    video_s=$(( 10#${video%%:*} * 60 + 10#${video##*:} ))
    speed=$(awk -v v="$video_s" -v s="$seconds" 'BEGIN { printf "%.1fx", v / s }')
    printf '%-6s %-5s %5s %-6s %8s %8s %8s %7d MB %6.1f MB\n' "$route" "$type" "$scale" "$led" "$video" "$seconds" \
        "$speed" $(( rss / 1024 )) "$(awk -v b="$(stat -c %s "$out")" 'BEGIN { print b / 1048576 }')"
}
for type in mp4 webm; do
    ride 12 "$type" 1 pixels
    for scale in 2 3; do
        for led in pixels glow; do
            ride 12 "$type" "$scale" "$led"
        done
    done
done
ride 120 mp4 2 pixels
ride 120 mp4 2 glow
