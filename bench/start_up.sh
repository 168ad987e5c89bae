#!/usr/bin/env bash
# How long FB-207 takes to show both of its windows on a real X display, beside a bare Qt
# Widgets program with two windows (build/bench/start_up_reference) in the same run: starts
# each several times under Xvfb with openbox, the two by turns, FB-207 on the demo settings,
# and times each start from the launch to the moment both windows are mapped (looked for
# with one xdotool call after another, so a time is a few milliseconds coarse). Prints each
# time, the medians and their ratio, the shared libraries each has mapped when its windows
# show and one second later (what the program loads after its start: the sound output, with
# no sound server here Qt Multimedia's fallback) and the load average. Not part of ctest; run
# it by hand:
#   bench/start_up.sh [FB-207] [demosettings] [demo data folder] [runs] [reference]
# (defaults: the programs in build/, build/data/demo, 7 runs, build/bench/start_up_reference).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$top/build/FB-207}")
demosettings=$(realpath "${2:-$top/build/demosettings}")
demo=$(realpath "${3:-$top/build/data/demo}")
runs=${4:-7}
reference=$(realpath "${5:-$(dirname "$program")/bench/start_up_reference}")

for tool in Xvfb openbox xdotool wmctrl; do
    command -v "$tool" >/dev/null 2>&1 || { echo "bench: $tool is missing" >&2; exit 1; }
done
[[ -x $reference ]] || { echo "bench: $reference is missing" >&2; exit 1; }

xsession_name=bench
source "$top/tools/scripts/xsession.sh"
# Both windows in one look: a second look per poll would make every time coarser.
both_visible() {
    (($(xdotool search --onlyvisible --name "^(集中操作盤|$board_title)\$" 2>/dev/null | wc -l) >= 2))
}
libraries_of() {
    awk '$6 ~ /\.so/ {print $6}' "/proc/$1/maps" | sort -u | wc -l
}

xsession_start 1024x640
mkdir "$work/bin" "$work/run"
cp "$program" "$work/bin/FB-207"
# The program's modules, where the build puts them beside it.
cp "$(dirname "$program")"/fb207-*.so "$work/bin/" 2>/dev/null
QT_QPA_PLATFORM=xcb "$demosettings" "$work/bin/FB-207.in4" "$demo" 2>/dev/null ||
    fail "could not write the demo settings"

# Starts $1, waits for both windows; appends the time to the array named $2 and sets
# `at_start` and `later` to the libraries mapped then and a second on.
time_start() {
    local start app
    start=$(date +%s%N)
    (cd / && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" "$1") >>"$work/app.log" 2>&1 &
    app=$!
    until both_visible; do
        kill -0 "$app" 2>/dev/null || fail "$1 ended before both windows were shown"
        (( $(date +%s%N) - start < 20000000000 )) || fail "the windows of $1 did not appear"
    done
    local -n times=$2
    times+=($((($(date +%s%N) - start) / 1000000)))
    at_start=$(libraries_of "$app")
    sleep 1
    later=$(libraries_of "$app")
    kill "$app"
    wait "$app" 2>/dev/null
}

program_times=()
reference_times=()
for ((run = 0; run < runs; run++)); do
    time_start "$work/bin/FB-207" program_times
    program_libraries="$at_start, $later one second later"
    time_start "$reference" reference_times
    reference_libraries="$at_start, $later one second later"
done
median() { printf '%s\n' "$@" | sort -n | awk '{t[NR] = $1} END {print t[int((NR + 1) / 2)]}'; }
program_median=$(median "${program_times[@]}")
reference_median=$(median "${reference_times[@]}")
printf 'FB-207, start-up to both windows (ms): %s\n' "${program_times[*]}"
printf 'bare two-window Qt program (ms): %s\n' "${reference_times[*]}"
echo "median: $program_median ms beside $reference_median ms," \
    "$(awk -v p="$program_median" -v r="$reference_median" 'BEGIN {printf "%.2f", p / r}') times"
echo "shared libraries mapped by FB-207: $program_libraries"
echo "shared libraries mapped by the bare program: $reference_libraries"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
