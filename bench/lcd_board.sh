#!/usr/bin/env bash
# Speed and memory of the LCD board models, each beside the standard LED board in the same run:
#   bench/lcd_board.sh [BUILD-DIR] [PASSES] [PARTS]
# PARTS is a comma-separated choice of (default all three):
#   snapshot  `FB-207 --snapshot --size 1080p` of demo route 77 at stop 70 (--at 4: both LCD
#             pages hold fares) with lcd-white, lcd-black and standard (glowing), $SNAPSHOTS
#             times each (default 5) on two cores (taskset -c 0,1): the median and worst wall
#             time and the largest peak memory
#   record    `FB-207 --record` to MP4 at 1080p of route 77's stops 1-14 at --interval 4 with
#             title and band (1:02 of video), the same three models on two cores: the time, the
#             speed as a multiple of real time, the peak memory and the file's size
#   step      build/bench/bench_lcd_step on Xvfb with openbox, it and the X server on two cores:
#             from the console's step until the board's new picture is on the X server, the
#             three models at scales 1 and 2 (LCD_STEPS, LCD_STEP_GAP_MS, LCD_STEP_PICTURES as
#             that program reads them)
# PASSES (default 1) runs of the recordings and of the step benchmark, one after another. The
# first lines give the machine, its load and the source the build was made from.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
passes=${2:-1}
parts=${3:-snapshot,record,step}
snapshots=${SNAPSHOTS:-5}
models=(lcd-white lcd-black standard)

xsession_name=lcd_board
source "$top/tools/scripts/xsession.sh"
wants() { [[ ",$parts," == *",$1,"* ]]; }

source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
if commit=$(git -C "$source_dir" rev-parse --short HEAD 2>/dev/null); then
    [[ -n $(git -C "$source_dir" status --porcelain --untracked-files=no 2>/dev/null) ]] && commit+=" with changes"
else
    commit="not a git checkout"
fi
echo "source: $source_dir ($commit)"
echo "machine: $(nproc) CPUs ($(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)), load $(cut -d' ' -f1-3 /proc/loadavg)"

mkdir "$work/data"
for f in "$build"/data/demo/*; do ln -s "$f" "$work/data/"; done
QT_QPA_PLATFORM=offscreen "$build/demosettings" "$work/FB-207.in4" "$work/data" 2>/dev/null \
    || fail "could not write the demo settings"
# The LED board glows, as the demo has it; the LCD has no LEDs.
look() {
    look=()
    [[ $1 == lcd-* ]] || look=(--led glow)
}

snapshot() {
    local model=$1 times=() rss=0 seconds r
    look "$model"
    for ((i = 0; i < snapshots; i++)); do
        /usr/bin/time -f '%e %M' -o "$work/time" taskset -c 0,1 "$build/FB-207" --snapshot "$work/stop.png" \
            --route 77 --stop 70 --at 4 --size 1080p --model "$model" "${look[@]}" \
            --settings "$work/FB-207.in4" 2>"$work/log" || fail "snapshot of $model: $(cat "$work/log")"
        read -r seconds r <"$work/time"
        times+=("$seconds")
        ((r > rss)) && rss=$r
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v m="$model" -v rss="$rss" '
        { t[NR] = $1 } END { printf "%-10s %5d %10.2f %9.2f %7d MB\n", m, NR, t[int((NR + 1) / 2)], t[NR], rss / 1024 }'
}

ride() {
    local model=$1 out="$work/ride.mp4" seconds rss video video_s
    look "$model"
    /usr/bin/time -f '%e %M' -o "$work/time" taskset -c 0,1 "$build/FB-207" --record "$out" --route 77 --to 14 \
        --interval 4 --size 1080p --model "$model" "${look[@]}" --settings "$work/FB-207.in4" 2>"$work/log" \
        || fail "recording of $model: $(tail -n 3 "$work/log")"
    read -r seconds rss <"$work/time"
    video=$(grep -o 'wrote .*: [0-9]*:[0-9]*' "$work/log" | grep -o '[0-9]*:[0-9]*$')
    video_s=$((10#${video%%:*} * 60 + 10#${video##*:}))
    printf '%-10s %6s %8s %7sx %7d MB %6.1f MB\n' "$model" "$video" "$seconds" \
        "$(awk -v v="$video_s" -v s="$seconds" 'BEGIN { printf "%.1f", v / s }')" $((rss / 1024)) \
        "$(awk -v b="$(stat -c %s "$out")" 'BEGIN { print b / 1048576 }')"
}

if wants snapshot; then
    echo
    echo "--snapshot --size 1080p, route 77 stop 70, two cores:"
    printf '%-10s %5s %10s %9s %10s\n' model runs median-s worst-s peak-RSS
    for model in "${models[@]}"; do snapshot "$model"; done
fi

if wants record; then
    echo
    echo "--record MP4 1080p, route 77 stops 1-14 at 4 s, two cores:"
    printf '%-10s %6s %8s %8s %10s %9s\n' model video seconds speed peak-RSS file
    for ((pass = 1; pass <= passes; pass++)); do
        for model in "${models[@]}"; do ride "$model"; done
    done
fi

if wants step; then
    for tool in Xvfb openbox wmctrl; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing"
    done
    [[ -x $build/bench/bench_lcd_step ]] || fail "build bench_lcd_step first"
    echo
    echo "step → screen on Xvfb with openbox, two cores:"
    xsession_start 3000x1600
    taskset -a -cp 0,1 "$xvfb" >/dev/null
    # The program finds its settings beside it, written for this display's screen.
    mkdir "$work/bin" && cp "$build/bench/bench_lcd_step" "$work/bin/"
    QT_QPA_PLATFORM=xcb "$build/demosettings" "$work/bin/FB-207.in4" "$work/data" 2>/dev/null \
        || fail "could not write the demo settings"
    mkdir -p -m 700 "$work/run"
    for ((pass = 1; pass <= passes; pass++)); do
        (cd / && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" taskset -c 0,1 \
            "$work/bin/bench_lcd_step" --benchmark_counters_tabular=true) 2>"$work/app.log" \
            | sed -n '/^Benchmark\|^BM_\|^-/p' || fail "bench_lcd_step failed"
    done
fi
echo
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
