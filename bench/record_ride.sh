#!/usr/bin/env bash
# Speed and memory of `FB-207 --record`, on two cores as the target machine has:
#   bench/record_ride.sh [BUILD-DIR] [PASSES]
# Records demo route 12 end to end (--interval auto, title and band) to MP4 and WebM at
# 1080p with the LEDs glowing and as pixels, at 720p and 4K glowing, and at the board's own
# size enlarged three times (glowing; about as many pixels as 1080p) and twice (pixels and
# glow), and prints for each the pictures' size, the video's length, the time taken, the
# speed as a multiple of real time, the peak memory and the file's size; PASSES (default 1)
# runs of each, one after another. A program that knows no --size (before it had one)
# records only the board's sizes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
passes=${2:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/data"
for f in "$build"/data/demo/*; do ln -s "$f" "$work/data/"; done
QT_QPA_PLATFORM=offscreen "$build/demosettings" "$work/FB-207.in4" "$work/data" 2>/dev/null
sized=false
if [[ $("$build/FB-207" --help) == *--size* ]]; then sized=true; fi

printf '%-5s %-10s %-6s %9s %6s %8s %8s %10s %9s\n' type size led pixels video seconds speed peak-RSS file
ride() {
    local type=$1 size=$2 led=$3 out="$work/ride.$1" args
    if [[ $size == board* ]]; then args=(--scale "${size#board}"); else args=(--size "$size"); fi
    /usr/bin/time -f '%e %M' -o "$work/time" taskset -c 0,1 "$build/FB-207" --record "$out" --route 12 \
        --interval auto --led "$led" "${args[@]}" --settings "$work/FB-207.in4" 2>"$work/log"
    read -r seconds rss <"$work/time"
    video=$(grep -o 'wrote .*: [0-9]*:[0-9]*' "$work/log" | grep -o '[0-9]*:[0-9]*$')
    video_s=$(( 10#${video%%:*} * 60 + 10#${video##*:} ))
    speed=$(awk -v v="$video_s" -v s="$seconds" 'BEGIN { printf "%.1fx", v / s }')
    # The pictures' size as the program makes it for each choice (board: with the band).
    case $size in
        1080p) pixels=1920x1080 ;; 720p) pixels=1280x720 ;; 4k) pixels=3840x2160 ;;
        board2) pixels=1380x706 ;; board3) pixels=2070x1059 ;;
    esac
    printf '%-5s %-10s %-6s %9s %6s %8s %8s %7d MB %6.1f MB\n' "$type" "$size" "$led" "$pixels" "$video" \
        "$seconds" "$speed" $(( rss / 1024 )) "$(awk -v b="$(stat -c %s "$out")" 'BEGIN { print b / 1048576 }')"
}
for pass in $(seq 1 "$passes"); do
    for type in mp4 webm; do
        if $sized; then
            ride "$type" 1080p glow
            ride "$type" 1080p pixels
            ride "$type" 720p glow
            ride "$type" 4k glow
        fi
        ride "$type" board3 glow
        ride "$type" board2 glow
        ride "$type" board2 pixels
    done
done
